#pragma once
// The high-resolution performance counter: a monotonic tick count and its ticks per second.
#include <cstdint>

extern "C" {
int QueryPerformanceCounter(std::int64_t* count);
int QueryPerformanceFrequency(std::int64_t* frequency);
}
