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

__m128i reversingShuffle(int p) {
  const std::int8_t* order = p == 1 ? kReversed1 : p == 2 ? kReversed2 : kReversed4;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(order));
}

}  // namespace

int mirrorBlocksSsse3(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel) {
  if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return 0;
  const int perBlock = 16 / bytesPerPixel;
  if (count < perBlock) return 0;
  const __m128i shuffle = reversingShuffle(bytesPerPixel);
  // dst block at pixel i takes the src block that ends at pixel count - i.
  auto mirrorBlock = [&](int i) {
    const std::uint8_t* from = src + static_cast<std::ptrdiff_t>(count - i - perBlock) * bytesPerPixel;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<std::ptrdiff_t>(i) * bytesPerPixel),
                     _mm_shuffle_epi8(block, shuffle));
  };
  int i = 0;
  for (; i + perBlock <= count; i += perBlock) mirrorBlock(i);
  // The rest as one block that overlaps the one before: it writes the same bytes there again.
  if (i < count) mirrorBlock(count - perBlock);
  return count;
}

#else

int mirrorBlocksSsse3(const std::uint8_t*, std::uint8_t*, int, int) { return 0; }

#endif

}  // namespace corefilters
