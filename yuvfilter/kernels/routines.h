#pragma once
// The routine of every (input, output) pair at each level: 0 plain C++, 1 MMX, 2 MMX with
// non-temporal stores and prefetch, 3 SSE2. Null where the level has no routine for the pair.
#include "yuvfilter/kernels/formats.h"

namespace prism {

inline constexpr int kLevelCount = 4;

FrameRoutine PlainRoutine(Input in, Output out);
FrameRoutine MmxRoutine(Input in, Output out);
FrameRoutine MmxStreamRoutine(Input in, Output out);
FrameRoutine Sse2Routine(Input in, Output out);

// level 0..3; anything else has no routine.
FrameRoutine RoutineAt(int level, Input in, Output out);

struct RoutineEntry {
  Input in;
  Output out;
  FrameRoutine routine;
};

template <std::size_t N>
constexpr FrameRoutine FindRoutine(const RoutineEntry (&table)[N], Input in, Output out) {
  for (const RoutineEntry& e : table)
    if (e.in == in && e.out == out) return e.routine;
  return nullptr;
}

}  // namespace prism
