#include "filters/rotate_flip/rotate_flip_transform.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "filters/rotate_flip/mirror_simd.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corefilters {

namespace {

// Every case is affine: the input byte of output pixel (x', y') lies at base + x'*dx + y'*dy.
struct Walk {
  std::ptrdiff_t base, dx, dy;
};

Walk walkFor(const PictureLayout& in, int angle, bool flipH, bool flipV, int outWidth, int outRows) {
  const std::ptrdiff_t w = in.width, n = in.rows, p = in.bytesPerPixel;
  auto inputOffset = [&](std::ptrdiff_t xo, std::ptrdiff_t yo) {
    std::ptrdiff_t x = flipH ? outWidth - 1 - xo : xo;
    std::ptrdiff_t y = flipV ? outRows - 1 - yo : yo;
    std::ptrdiff_t xi = 0, yi = 0;
    switch (angle) {
      case 90: xi = y; yi = n - 1 - x; break;
      case 180: xi = w - 1 - x; yi = n - 1 - y; break;
      case 270: xi = w - 1 - y; yi = x; break;
      default: xi = x; yi = y; break;
    }
    std::ptrdiff_t memoryRow = in.topRowFirst ? yi : n - 1 - yi;
    return memoryRow * w * p + xi * p;
  };
  std::ptrdiff_t base = inputOffset(0, 0);
  return {base, inputOffset(1, 0) - base, inputOffset(0, 1) - base};
}

template <int P>
void copyPixels(const std::uint8_t* src, std::ptrdiff_t step, std::uint8_t* dst, int count) {
  for (int i = 0; i < count; ++i, src += step, dst += P) std::memcpy(dst, src, P);
}

// A row read backwards, from `last` (its last pixel) down.
template <int P>
void copyReversed(const std::uint8_t* last, std::uint8_t* dst, int count, KernelChoice kernels) {
  const std::uint8_t* src = last - std::ptrdiff_t(count - 1) * P;
  int i = 0;
  if constexpr (P == 1 || P == 2 || P == 4) {
    // The widest blocks the row holds; rows narrower than an AVX2 block may still take SSSE3 ones.
    if (kernels >= KernelChoice::Avx2) i = mirrorBlocksAvx2(src, dst, count, P);
    if (kernels >= KernelChoice::Ssse3) i += mirrorBlocksSsse3(src, dst + std::size_t(i) * P, count - i, P);
#if defined(__SSE2__)
    else if (kernels >= KernelChoice::Sse2) {
      // 16 bytes at a time: reverse the 4-byte lanes, then the 2-byte halves, then the bytes, as
      // far as a pixel is smaller than each step.
      constexpr int perBlock = 16 / P;
      for (; i + perBlock <= count; i += perBlock) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::size_t(count - i - perBlock) * P));
        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
        if constexpr (P <= 2) {
          v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
          v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
        }
        if constexpr (P == 1) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + std::size_t(i) * P), v);
      }
    }
#endif
  }
  for (; i < count; ++i) std::memcpy(dst + std::size_t(i) * P, src + std::size_t(count - 1 - i) * P, P);
}

#if defined(__SSE2__)
// An 8 x 8 block of 1-byte pixels whose input rows run along the output columns: out row j,
// column i takes line i's byte j, where line i starts at src + i*lineStep and its bytes follow
// with step `along` (+1 or -1).
void transposeBlock8(const std::uint8_t* src, std::ptrdiff_t lineStep, std::ptrdiff_t along, std::uint8_t* dst,
                     std::ptrdiff_t dstStride) {
  // With bytes running backwards, load the 8 bytes ending at the start and store rows mirrored.
  const std::ptrdiff_t loadOffset = along > 0 ? 0 : -7;
  __m128i a[8];
  for (int i = 0; i < 8; ++i) a[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i * lineStep + loadOffset));
  __m128i b0 = _mm_unpacklo_epi8(a[0], a[1]), b1 = _mm_unpacklo_epi8(a[2], a[3]);
  __m128i b2 = _mm_unpacklo_epi8(a[4], a[5]), b3 = _mm_unpacklo_epi8(a[6], a[7]);
  __m128i c0 = _mm_unpacklo_epi16(b0, b1), c1 = _mm_unpackhi_epi16(b0, b1);
  __m128i c2 = _mm_unpacklo_epi16(b2, b3), c3 = _mm_unpackhi_epi16(b2, b3);
  __m128i d[4] = {_mm_unpacklo_epi32(c0, c2), _mm_unpackhi_epi32(c0, c2), _mm_unpacklo_epi32(c1, c3),
                  _mm_unpackhi_epi32(c1, c3)};
  for (int k = 0; k < 8; ++k) {
    __m128i row = (k & 1) ? _mm_srli_si128(d[k / 2], 8) : d[k / 2];
    int j = along > 0 ? k : 7 - k;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + j * dstStride), row);
  }
}

// The same for a 4 x 4 block of 4-byte pixels; `along` is +4 or -4.
void transposeBlock4x32(const std::uint8_t* src, std::ptrdiff_t lineStep, std::ptrdiff_t along, std::uint8_t* dst,
                        std::ptrdiff_t dstStride) {
  const std::ptrdiff_t loadOffset = along > 0 ? 0 : -12;
  __m128i a[4];
  for (int i = 0; i < 4; ++i) a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * lineStep + loadOffset));
  __m128i b0 = _mm_unpacklo_epi32(a[0], a[1]), b1 = _mm_unpacklo_epi32(a[2], a[3]);
  __m128i b2 = _mm_unpackhi_epi32(a[0], a[1]), b3 = _mm_unpackhi_epi32(a[2], a[3]);
  __m128i rows[4] = {_mm_unpacklo_epi64(b0, b1), _mm_unpackhi_epi64(b0, b1), _mm_unpacklo_epi64(b2, b3),
                     _mm_unpackhi_epi64(b2, b3)};
  for (int k = 0; k < 4; ++k) {
    int j = along > 0 ? k : 3 - k;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j * dstStride), rows[k]);
  }
}
#endif

template <int P>
void transform(const std::uint8_t* input, const Walk& walk, int outWidth, int outRows, bool topRowFirst,
               KernelChoice kernels, std::uint8_t* output) {
  const std::size_t outStride = std::size_t(outWidth) * P;
  auto outRow = [&](int y) { return output + std::size_t(topRowFirst ? y : outRows - 1 - y) * outStride; };
  if (walk.dx == P || walk.dx == -P) {
    // Rows map to rows: copied as they are or read backwards.
    for (int y = 0; y < outRows; ++y) {
      const std::uint8_t* first = input + walk.base + y * walk.dy;
      if (walk.dx == P) std::memcpy(outRow(y), first, outStride);
      else copyReversed<P>(first, outRow(y), outWidth, kernels);
    }
    return;
  }
  // Rows map to columns: go tile by tile so that the input rows touched stay in the cache.
  constexpr int kTile = 32;
  for (int y0 = 0; y0 < outRows; y0 += kTile) {
    int y1 = std::min(outRows, y0 + kTile);
    for (int x0 = 0; x0 < outWidth; x0 += kTile) {
      int count = std::min(outWidth, x0 + kTile) - x0;
#if defined(__SSE2__)
      if constexpr (P == 1 || P == 4) {
        // Whole 8 x 8 (1-byte) or 4 x 4 (4-byte) blocks at once when the output rows walk along
        // input rows.
        constexpr int kBlock = P == 1 ? 8 : 4;
        if (kernels >= KernelChoice::Sse2 && (walk.dy == P || walk.dy == -P) && y1 - y0 == kTile && count == kTile) {
          const auto rowStep = static_cast<std::ptrdiff_t>(topRowFirst ? outStride : 0 - outStride);
          for (int yb = y0; yb < y1; yb += kBlock)
            for (int xb = x0; xb < x0 + count; xb += kBlock) {
              const std::uint8_t* src = input + walk.base + yb * walk.dy + xb * walk.dx;
              std::uint8_t* dst = outRow(yb) + std::size_t(xb) * P;
              if constexpr (P == 1) transposeBlock8(src, walk.dx, walk.dy, dst, rowStep);
              else transposeBlock4x32(src, walk.dx, walk.dy, dst, rowStep);
            }
          continue;
        }
      }
#endif
      for (int y = y0; y < y1; ++y)
        copyPixels<P>(input + walk.base + y * walk.dy + x0 * walk.dx, walk.dx, outRow(y) + std::size_t(x0) * P, count);
    }
  }
}

}  // namespace

void rotateFlip(const std::uint8_t* input, const PictureLayout& layout, int angle, bool flipH, bool flipV,
                std::uint8_t* output, KernelChoice kernels) {
  if (layout.width <= 0 || layout.rows <= 0) return;
  kernels = usableKernels(kernels);
  bool quarter = angle == 90 || angle == 270;
  int outWidth = quarter ? layout.rows : layout.width;
  int outRows = quarter ? layout.width : layout.rows;
  Walk walk = walkFor(layout, angle, flipH, flipV, outWidth, outRows);
  switch (layout.bytesPerPixel) {
    case 1: return transform<1>(input, walk, outWidth, outRows, layout.topRowFirst, kernels, output);
    case 2: return transform<2>(input, walk, outWidth, outRows, layout.topRowFirst, kernels, output);
    case 3: return transform<3>(input, walk, outWidth, outRows, layout.topRowFirst, kernels, output);
    case 4: return transform<4>(input, walk, outWidth, outRows, layout.topRowFirst, kernels, output);
    default: return;
  }
}

}  // namespace corefilters
