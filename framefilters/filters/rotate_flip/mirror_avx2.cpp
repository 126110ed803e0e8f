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

// Reverses the P-byte pixels inside each 16-byte half of a block whose halves were swapped.
// (4-byte pixels take a whole-register word permutation instead.)
alignas(32) constexpr std::int8_t kReversed1[32] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
alignas(32) constexpr std::int8_t kReversed2[32] = {14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                                    14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};

// One 32-byte block: src block ending at `from + 32` to dst block at `to`, reversed.
template <int P>
inline void mirrorBlock(const std::uint8_t* from, std::uint8_t* to) {
  __m256i block;
  if constexpr (P == 4) {
    const __m256i reversedWords = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    block = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), reversedWords);
  } else {
    // Loaded with the halves swapped (a load and an insert, no second shuffle), then reversed in them.
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(P == 1 ? kReversed1 : kReversed2));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    block = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(high), low, 1), shuffle);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), block);
}

template <int P>
int mirrorRow(const std::uint8_t* src, std::uint8_t* dst, int count) {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(count) * P;
  if (bytes < 32) return 0;
  std::ptrdiff_t left = bytes;  // src bytes not yet done, at its start
  std::uint8_t* to = dst;
  for (; left >= 64; left -= 64, to += 64) {
    mirrorBlock<P>(src + left - 32, to);
    mirrorBlock<P>(src + left - 64, to + 32);
  }
  for (; left >= 32; left -= 32, to += 32) mirrorBlock<P>(src + left - 32, to);
  // The rest as one block that overlaps the one before: it writes the same bytes there again.
  if (left > 0) mirrorBlock<P>(src, dst + bytes - 32);
  return count;
}

}  // namespace

int mirrorBlocksAvx2(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1: return mirrorRow<1>(src, dst, count);
    case 2: return mirrorRow<2>(src, dst, count);
    case 4: return mirrorRow<4>(src, dst, count);
    default: return 0;
  }
}

#else

int mirrorBlocksAvx2(const std::uint8_t*, std::uint8_t*, int, int) { return 0; }

#endif

}  // namespace corefilters
