// Built with -mavx2. Uses nothing but intrinsics and its own code, so that no inline function
// shared with the rest of the program is compiled here for newer processors.
#include "filters/rotate_flip/mirror_simd.h"

#include <cstddef>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace corefilters {

#if defined(__AVX2__)

namespace {

// Reverses the P-byte pixels inside each 16-byte half; swapping the halves then completes it.
// (4-byte pixels take a whole-register word permutation instead.)
alignas(32) constexpr std::int8_t kReversed1[32] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
alignas(32) constexpr std::int8_t kReversed2[32] = {14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                                    14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};

}  // namespace

int mirrorBlocksAvx2(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel) {
  if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return 0;
  const int perBlock = 32 / bytesPerPixel;
  if (count < perBlock) return 0;
  const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytesPerPixel == 1 ? kReversed1 : kReversed2));
  const __m256i reversedWords = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  // dst block at pixel i takes the src block that ends at pixel count - i.
  auto mirrorBlock = [&](int i) {
    const std::uint8_t* from = src + static_cast<std::ptrdiff_t>(count - i - perBlock) * bytesPerPixel;
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    if (bytesPerPixel == 4) block = _mm256_permutevar8x32_epi32(block, reversedWords);
    else block = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(block, shuffle), 0x4E);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + static_cast<std::ptrdiff_t>(i) * bytesPerPixel), block);
  };
  int i = 0;
  for (; i + perBlock <= count; i += perBlock) mirrorBlock(i);
  // The rest as one block that overlaps the one before: it writes the same bytes there again.
  if (i < count) mirrorBlock(count - perBlock);
  return count;
}

#else

int mirrorBlocksAvx2(const std::uint8_t*, std::uint8_t*, int, int) { return 0; }

#endif

}  // namespace corefilters
