// The settling wait lasts at least its milliseconds but sleeps through most of them: it gives
// the processor up (a voluntary context switch), where a busy wait only ever loses it to others.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>

#include "settling_wait.h"

namespace {

long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

}  // namespace

TEST(SettlingWait, LastsItsTimeAndSleepsThroughMostOfIt) {
  using Clock = std::chrono::steady_clock;
  for (int ms : {0, 2, 30}) {
    SCOPED_TRACE(ms);
    const long switchesBefore = VoluntarySwitches();
    const auto start = Clock::now();
    SettlingWait(ms);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_GE(elapsedMs, ms);
    if (ms >= 2) EXPECT_GE(VoluntarySwitches() - switchesBefore, 1);
  }
}
