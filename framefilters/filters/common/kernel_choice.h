#pragma once
// Which row kernels a frame transform may use. The plain C++ kernels are the reference; the SIMD
// kernels must give the same bytes and are checked against them.
namespace corefilters {

enum class KernelChoice { Plain, Fastest };

}  // namespace corefilters
