// Level 2: the MMX arithmetic with 8-byte non-temporal stores, source prefetch and a closing store
// fence; plane copies in prefetched 4096-byte chunks.
#include "yuvfilter/kernels/level2_kit.h"

namespace prism {

FrameRoutine MmxStreamRoutine(Input in, Output out) {
  return FindRoutine(simd::MmxTable<simd::MmxStreamKit, false>::kEntries, in, out);
}

}  // namespace prism
