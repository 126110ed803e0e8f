#pragma once
// The high-resolution performance counter: a monotonic tick count and its ticks per second, in
// the Windows form (a 64-bit count in LARGE_INTEGER's QuadPart, a non-zero result on success).
#include <cstdint>

struct LARGE_INTEGER {
  std::int64_t QuadPart;
};

extern "C" {
int QueryPerformanceCounter(LARGE_INTEGER* count);
int QueryPerformanceFrequency(LARGE_INTEGER* frequency);
}
