// Level 2: the MMX arithmetic with 8-byte non-temporal stores, source prefetch and a closing store
// fence; plane copies in prefetched 4096-byte chunks. Built without SSE2 (see CMakeLists.txt), so
// the routines run on the 8-byte multimedia registers, store with MOVNTQ and prefetch with
// PREFETCHNTA: the instructions an SSE processor has.
#include "yuvfilter/kernels/level_kit.h"
#include "yuvfilter/kernels/simd_mmx.h"

namespace prism {

using MmxStreamKit =
    simd::LevelKit<simd::Mmx, simd::StreamStores, simd::Prefetch::kSourceChunks, simd::ChunkedCopy<simd::Mmx, simd::StreamStores>>;

FrameRoutine MmxStreamRoutine(Input in, Output out) {
  return FindRoutine(simd::MmxTable<MmxStreamKit, false>::kEntries, in, out);
}

}  // namespace prism
