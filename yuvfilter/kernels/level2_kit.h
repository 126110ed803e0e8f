#pragma once
// The level-2 building blocks, shared with level 3, which falls back to them.
#include "yuvfilter/kernels/level_kit.h"
#include "yuvfilter/kernels/simd_mmx.h"

namespace prism::simd {

using MmxStreamKit = LevelKit<Mmx, StreamStores, Prefetch::kSourceChunks, ChunkedCopy<Mmx, StreamStores>>;

}  // namespace prism::simd
