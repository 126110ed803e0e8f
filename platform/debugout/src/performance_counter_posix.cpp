/*
 * Performance counter on the monotonic clock: counts are nanoseconds, the frequency is fixed at
 * one billion, and both calls fail only for a null pointer.
 */
#include "debugout/performance_counter.h"

#include <time.h>

extern "C" int QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return 0;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  count->QuadPart = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return 1;
}

extern "C" int QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return 0;
  frequency->QuadPart = 1000000000;  // nanoseconds
  return 1;
}
