// Built with -mssse3. Uses nothing but intrinsics and its own code, so that no inline function
// shared with the rest of the program is compiled here for newer processors.
#include "filters/rotate_flip/mirror_simd.h"

#include <cstddef>

#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

namespace corefilters {

#if defined(__SSSE3__)

namespace {

// Byte j of a reversed 16-byte block of P-byte pixels comes from byte (16/P - 1 - j/P)*P + j%P.
alignas(16) constexpr std::int8_t kReversed1[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
alignas(16) constexpr std::int8_t kReversed2[16] = {14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};
alignas(16) constexpr std::int8_t kReversed4[16] = {12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};

// One 16-byte block: src block at `from` to dst block at `to`, reversed.
template <int P>
inline void mirrorBlock(const std::uint8_t* from, std::uint8_t* to) {
  const std::int8_t* order = P == 1 ? kReversed1 : P == 2 ? kReversed2 : kReversed4;
  const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(order));
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(block, shuffle));
}

template <int P>
int mirrorRow(const std::uint8_t* src, std::uint8_t* dst, int count) {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(count) * P;
  if (bytes < 16) return 0;
  std::ptrdiff_t left = bytes;  // src bytes not yet done, at its start
  std::uint8_t* to = dst;
  for (; left >= 16; left -= 16, to += 16) mirrorBlock<P>(src + left - 16, to);
  // The rest as one block that overlaps the one before: it writes the same bytes there again.
  if (left > 0) mirrorBlock<P>(src, dst + bytes - 16);
  return count;
}

}  // namespace

int mirrorBlocksSsse3(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1: return mirrorRow<1>(src, dst, count);
    case 2: return mirrorRow<2>(src, dst, count);
    case 4: return mirrorRow<4>(src, dst, count);
    default: return 0;
  }
}

#else

int mirrorBlocksSsse3(const std::uint8_t*, std::uint8_t*, int, int) { return 0; }

#endif

}  // namespace corefilters
