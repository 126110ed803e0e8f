/*
 * Gives the kernel level the caller asks for, capped at what the CPU supports. The CPU is checked
 * once, on first call; builds for other processors always get Plain.
 */
#include "filters/common/kernel_choice.h"

#include <algorithm>

namespace corefilters {

namespace {

KernelChoice highestSupported() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return KernelChoice::Avx2;
  if (__builtin_cpu_supports("ssse3")) return KernelChoice::Ssse3;
  if (__builtin_cpu_supports("sse2")) return KernelChoice::Sse2;
#endif
  return KernelChoice::Plain;
}

}  // namespace

KernelChoice usableKernels(KernelChoice wanted) {
  static const KernelChoice highest = highestSupported();
  // Caps the request using the enum's order, so asking for Avx2 on a CPU with only SSSE3 yields
  // Ssse3.
  return std::min(wanted, highest);
}

}  // namespace corefilters
