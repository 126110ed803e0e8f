#include <pthread.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/system_info.h"

namespace {
// The Windows levels two below and two above normal, as niceness steps from the process's own
// niceness (the main thread's), the way Windows levels are relative to the process's class.
constexpr int kNiceLow = 5;
constexpr int kNiceNormal = 0;
constexpr int kNiceHigh = -5;
constexpr int kNicest = -20;
constexpr int kLeastNice = 19;
}  // namespace

bool OperatingSystemIs64Bit() {
  utsname name{};
  if (uname(&name) != 0) return sizeof(void*) == 8;
  return std::strstr(name.machine, "64") != nullptr || sizeof(void*) == 8;
}

NativeThreadId CurrentNativeThreadId() { return gettid(); }

bool ApplyThreadPriority(NativeThreadId thread, uint8_t priority) {
  int nice = 0;
  switch (priority) {
    case 0: nice = kNiceLow; break;
    case 1: nice = kNiceNormal; break;
    case 2: nice = kNiceHigh; break;
    default: return true;
  }
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  nice = std::clamp(base + nice, kNicest, kLeastNice);
  return setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0;
}

int ThreadNiceness(NativeThreadId thread) {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

void NameCurrentThread(const char* name) { pthread_setname_np(pthread_self(), name); }
