#pragma once
// Which row kernels a frame transform may use. The plain C++ kernels are the reference; each
// SIMD level must give the same bytes and is checked against them. A level includes the ones
// below it.
namespace corefilters {

enum class KernelChoice { Plain, Sse2, Ssse3, Avx2, Fastest };

// The wanted level, lowered to the highest one this processor runs (Fastest: that highest one).
KernelChoice usableKernels(KernelChoice wanted);

}  // namespace corefilters
