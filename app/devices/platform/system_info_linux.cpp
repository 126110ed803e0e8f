#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

#include "platform/system_info.h"

namespace {
// The Windows levels two below and two above normal, as niceness.
constexpr int kNiceLow = 5;
constexpr int kNiceNormal = 0;
constexpr int kNiceHigh = -5;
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
  return setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0;
}

int ThreadNiceness(NativeThreadId thread) {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}
