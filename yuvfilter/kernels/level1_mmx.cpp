// Level 1: MMX registers with ordinary stores; plane copies in 64-byte blocks. Built without SSE
// (see CMakeLists.txt), so the routines use the 8-byte multimedia registers and nothing an MMX
// processor lacks.
#include "yuvfilter/kernels/level_kit.h"
#include "yuvfilter/kernels/simd_mmx.h"

namespace prism {

using MmxKit = simd::LevelKit<simd::Mmx, simd::PlainStores, simd::Prefetch::kNone, simd::BlockCopy<simd::Mmx, simd::PlainStores>>;

FrameRoutine MmxRoutine(Input in, Output out) { return FindRoutine(simd::MmxTable<MmxKit, true>::kEntries, in, out); }

}  // namespace prism
