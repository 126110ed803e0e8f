#include "filters/debayer/demosaic_sse2.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#endif

namespace corefilters {

#if defined(__SSE2__)

namespace {

using V = __m128i;
constexpr int kBlock = 16;
// The helpers pass whole groups of vectors; out of line they would go through memory.
#define XY_INLINE [[gnu::always_inline]] inline

XY_INLINE V load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
XY_INLINE void store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
// 16-bit lanes with the bytes of even, or odd, offsets from the load address.
XY_INLINE V evens(V v) { return _mm_and_si128(v, _mm_set1_epi16(0x00FF)); }
XY_INLINE V odds(V v) { return _mm_srli_epi16(v, 8); }
XY_INLINE V half(V a, V b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }
XY_INLINE V quarter(V a, V b, V c, V d) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d)), 2);
}
XY_INLINE V absDiff(V a, V b) { return _mm_sub_epi16(_mm_max_epi16(a, b), _mm_min_epi16(a, b)); }

// The samples around the 16 pixels from column c, as 16-bit lanes: lane k of a "0" value belongs
// to pixel c + 2k (a non-green site, the block starts on one), of a "1" value to pixel c + 2k + 1.
struct Neighbourhood {
  V own0, own1;      // P(r, c + 2k), P(r, c + 2k + 1)
  V left0, right1;   // P(r, c + 2k - 1), P(r, c + 2k + 2)
  V up0, up1, down0, down1;
  V upLeft0, downLeft0;
};

XY_INLINE Neighbourhood gather(const BayerRows& rows, int c) {
  const V mid = load(rows.mid + c), up = load(rows.up + c), down = load(rows.down + c);
  return {evens(mid), odds(mid),  evens(load(rows.mid + c - 1)), odds(load(rows.mid + c + 1)),
          evens(up),  odds(up),   evens(down),                   odds(down),
          evens(load(rows.up + c - 1)), evens(load(rows.down + c - 1))};
}

// The colours of the 16 pixels as 16-bit lanes, split like the samples: "0" values for the
// non-green sites c + 2k, "1" values for the green sites c + 2k + 1. "Row colour" is the colour of
// the row's non-green samples, "other" the colour of the rows above and below.
struct Colours {
  V rowColour0, rowColour1, green0, green1, other0, other1;
};

template <DemosaicAlgorithm A>
XY_INLINE Colours interpolate(const Neighbourhood& n) {
  if constexpr (A == DemosaicAlgorithm::NearestColor) {
    // The 2 x 2 block up and to the left; the green site's left neighbour is the block's own sample.
    return {n.own0, n.own0, n.left0, n.own1, n.upLeft0, n.up1};
  } else {
    V green0 = quarter(n.up0, n.down0, n.left0, n.own1);
    if constexpr (A == DemosaicAlgorithm::EdgeSensing) {
      const V h = absDiff(n.left0, n.own1), v = absDiff(n.up0, n.down0);
      const V useHorizontal = _mm_cmplt_epi16(h, v), useVertical = _mm_cmplt_epi16(v, h);
      green0 = _mm_or_si128(_mm_or_si128(_mm_and_si128(half(n.left0, n.own1), useHorizontal),
                                         _mm_and_si128(half(n.up0, n.down0), useVertical)),
                            _mm_andnot_si128(_mm_or_si128(useHorizontal, useVertical), green0));
    }
    const V diagonals0 = quarter(n.up1, n.down1, n.upLeft0, n.downLeft0);  // shares up1 + down1 below
    return {n.own0, half(n.own0, n.right1), green0, n.own1, diagonals0, half(n.up1, n.down1)};
  }
}

// Two 16-bit lanes of bytes as one: `low` in the low byte.
XY_INLINE V bytePair(V low, V high) { return _mm_or_si128(low, _mm_slli_epi16(high, 8)); }

// Stores 8 bytes of which the first 6 count; the next store, or the plain code after the blocks,
// overwrites the other two.
XY_INLINE void storeSixLow(std::uint8_t* p, V v) { _mm_storel_epi64(reinterpret_cast<V*>(p), v); }
XY_INLINE void storeSixHigh(std::uint8_t* p, V v) {
  _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(v));  // movhps: any alignment
}

// 16 BGR pixels from c: each 64-bit half is built as the 16-bit words (B G)(R B')(G' R')(0 0) of
// a non-green site and the green site after it, and stored six bytes on from the previous one.
XY_INLINE void storeRgb24(V blue0, V blue1, V green0, V green1, V red0, V red1, std::uint8_t* out) {
  const V first = bytePair(blue0, green0), middle = bytePair(red0, blue1), last = bytePair(green1, red1);
  const V zero = _mm_setzero_si128();
  const V fmLow = _mm_unpacklo_epi16(first, middle), fmHigh = _mm_unpackhi_epi16(first, middle);
  const V lzLow = _mm_unpacklo_epi16(last, zero), lzHigh = _mm_unpackhi_epi16(last, zero);
  const V pairs[4] = {_mm_unpacklo_epi32(fmLow, lzLow), _mm_unpackhi_epi32(fmLow, lzLow),
                      _mm_unpacklo_epi32(fmHigh, lzHigh), _mm_unpackhi_epi32(fmHigh, lzHigh)};
  for (int i = 0; i < 4; ++i) {
    storeSixLow(out + 12 * i, pairs[i]);
    storeSixHigh(out + 12 * i + 6, pairs[i]);
  }
}

// 16 BGRX pixels from c, the fourth byte 255.
XY_INLINE void storeRgb32(V blue0, V blue1, V green0, V green1, V red0, V red1, std::uint8_t* out) {
  const V opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
  const V bg0 = bytePair(blue0, green0), rx0 = _mm_or_si128(red0, opaque);
  const V bg1 = bytePair(blue1, green1), rx1 = _mm_or_si128(red1, opaque);
  const V at0Low = _mm_unpacklo_epi16(bg0, rx0), at0High = _mm_unpackhi_epi16(bg0, rx0);
  const V at1Low = _mm_unpacklo_epi16(bg1, rx1), at1High = _mm_unpackhi_epi16(bg1, rx1);
  store(out, _mm_unpacklo_epi32(at0Low, at1Low));
  store(out + 16, _mm_unpackhi_epi32(at0Low, at1Low));
  store(out + 32, _mm_unpacklo_epi32(at0High, at1High));
  store(out + 48, _mm_unpackhi_epi32(at0High, at1High));
}

// Asks for the output line 2 KB ahead: on frames larger than the cache, the stores would
// otherwise wait for each line in turn. (A hint only: never faults, whatever the address.)
XY_INLINE void fetchAhead(const std::uint8_t* out) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(out) + 2048), 1);
}

template <DemosaicAlgorithm A, int Bpp, bool BlueRow>
void convertBlocks(const BayerRows& rows, ColumnSpan span, std::uint8_t* outRow) {
  auto convertBlock = [&](int c) {
    const Colours k = interpolate<A>(gather(rows, c));
    std::uint8_t* out = outRow + std::size_t(c) * Bpp;
    const auto storePixels = Bpp == 3 ? storeRgb24 : storeRgb32;
    if constexpr (BlueRow) storePixels(k.rowColour0, k.rowColour1, k.green0, k.green1, k.other0, k.other1, out);
    else storePixels(k.other0, k.other1, k.green0, k.green1, k.rowColour0, k.rowColour1, out);
  };
  int c = span.begin;
  for (; c + kBlock <= span.end; c += kBlock) {
    fetchAhead(outRow + std::size_t(c) * Bpp);
    convertBlock(c);
  }
  // The rest as one block that overlaps the one before: it writes the same bytes there again.
  if (c < span.end) convertBlock(span.end - kBlock);
}

template <DemosaicAlgorithm A, int Bpp>
void convertBlocksOf(const BayerRows& rows, ColumnSpan span, bool blueRow, std::uint8_t* outRow) {
  if (blueRow) convertBlocks<A, Bpp, true>(rows, span, outRow);
  else convertBlocks<A, Bpp, false>(rows, span, outRow);
}

template <int Bpp>
void convertBlocksAt(const BayerRows& rows, ColumnSpan span, bool blueRow, DemosaicAlgorithm algorithm,
                     std::uint8_t* outRow) {
  switch (algorithm) {
    case DemosaicAlgorithm::NearestColor:
      return convertBlocksOf<DemosaicAlgorithm::NearestColor, Bpp>(rows, span, blueRow, outRow);
    case DemosaicAlgorithm::Bilinear: return convertBlocksOf<DemosaicAlgorithm::Bilinear, Bpp>(rows, span, blueRow, outRow);
    case DemosaicAlgorithm::EdgeSensing:
      return convertBlocksOf<DemosaicAlgorithm::EdgeSensing, Bpp>(rows, span, blueRow, outRow);
  }
}

}  // namespace

ColumnSpan demosaicBlocksSse2(const BayerRows& rows, int width, bool blueRow, int nonGreenParity,
                              DemosaicAlgorithm algorithm, int outputBytesPerPixel, std::uint8_t* outRow) {
  // Blocks start on a non-green site, so the span is an even number of columns; a block from c
  // reads columns c - 1 to c + 16.
  const int begin = nonGreenParity == 1 ? 1 : 2;
  const int end = (width - 1 - begin) % 2 == 0 ? width - 1 : width - 2;
  if (end - begin < kBlock) return {};
  const ColumnSpan span{begin, end};
  if (outputBytesPerPixel == 3) convertBlocksAt<3>(rows, span, blueRow, algorithm, outRow);
  else convertBlocksAt<4>(rows, span, blueRow, algorithm, outRow);
  return span;
}

#undef XY_INLINE

#else

ColumnSpan demosaicBlocksSse2(const BayerRows&, int, bool, int, DemosaicAlgorithm, int, std::uint8_t*) { return {}; }

#endif

}  // namespace corefilters
