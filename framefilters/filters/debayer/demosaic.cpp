#include "filters/debayer/demosaic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "filters/debayer/demosaic_sse2.h"

namespace corefilters {

namespace {

constexpr CfaSetup kPatterns[4] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};

// Columns are worked in chunks into three planes (the colour of the row's non-green samples,
// green, the other colour) with one branch-free formula for both kinds of site, so the compiler
// can vectorise it; the planes are then interleaved into the output pixels.
constexpr int kChunk = 256;

template <DemosaicAlgorithm A>
void interpolateChunk(const BayerRows& p, int first, int count, int nonGreenParity, std::uint8_t* __restrict rowColour,
                      std::uint8_t* __restrict green, std::uint8_t* __restrict other) {
  const std::uint8_t* __restrict up = p.up + first;
  const std::uint8_t* __restrict mid = p.mid + first;
  const std::uint8_t* __restrict down = p.down + first;
  const int firstIsNonGreen = (first & 1) == nonGreenParity;
  // All-ones at non-green sites, zero at green ones: selects without branches.
  // Sums of four samples fit 16 bits, so the vectoriser can work on eight pixels at once.
  using S = std::int16_t;
  auto pick = [](S mask, S atNonGreen, S atGreen) { return S((atNonGreen & mask) | (atGreen & ~mask)); };
  for (int i = 0; i < count; ++i) {
    const S mask = S(-((i & 1) ^ firstIsNonGreen));
    const S own = mid[i], left = mid[i - 1], upLeft = up[i - 1], upHere = up[i];
    S row, g, oth;
    if constexpr (A == DemosaicAlgorithm::NearestColor) {
      // The 2 x 2 block of rows r-1, r and columns c-1, c.
      row = pick(mask, own, left);
      g = pick(mask, left, own);
      oth = pick(mask, upLeft, upHere);
    } else {
      const S right = mid[i + 1], u = upHere, d = down[i];
      const S horizontal = S((left + right) >> 1), vertical = S((u + d) >> 1);
      S cross = S((u + d + left + right) >> 2);
      if constexpr (A == DemosaicAlgorithm::EdgeSensing) {
        const S h = S(std::abs(left - right)), v = S(std::abs(u - d));
        const S useHorizontal = S(-(h < v)), useVertical = S(-(v < h));
        cross = S((horizontal & useHorizontal) | (vertical & useVertical) | (cross & ~(useHorizontal | useVertical)));
      }
      const S diagonals = S((upLeft + up[i + 1] + down[i - 1] + down[i + 1]) >> 2);
      row = pick(mask, own, horizontal);
      g = pick(mask, cross, own);
      oth = pick(mask, diagonals, vertical);
    }
    rowColour[i] = static_cast<std::uint8_t>(row);
    green[i] = static_cast<std::uint8_t>(g);
    other[i] = static_cast<std::uint8_t>(oth);
  }
}

template <int Bpp>
inline void store(std::uint8_t* out, int blue, int green, int red) {
  out[0] = static_cast<std::uint8_t>(blue);
  out[1] = static_cast<std::uint8_t>(green);
  out[2] = static_cast<std::uint8_t>(red);
  if constexpr (Bpp == 4) out[3] = 255;
}

// Columns [begin, end) of one row by the plain kernel.
template <DemosaicAlgorithm A, int Bpp>
void convertColumns(const BayerRows& p, int begin, int end, bool blueRow, int nonGreenParity, std::uint8_t* out) {
  std::uint8_t rowColour[kChunk], green[kChunk], other[kChunk];
  for (int first = begin; first < end; first += kChunk) {
    const int count = std::min(kChunk, end - first);
    interpolateChunk<A>(p, first, count, nonGreenParity, rowColour, green, other);
    const std::uint8_t* blue = blueRow ? rowColour : other;
    const std::uint8_t* red = blueRow ? other : rowColour;
    std::uint8_t* dst = out + std::size_t(first) * Bpp;
    if constexpr (Bpp == 4) {
      // Whole 32-bit pixels (B, G, R, 255 in memory order) vectorise far better than byte stores.
      for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = std::uint32_t{blue[i]} | std::uint32_t{green[i]} << 8 | std::uint32_t{red[i]} << 16 | 0xFF000000u;
        std::memcpy(dst + std::size_t(i) * 4, &pixel, 4);
      }
    } else {
      for (int i = 0; i < count; ++i) store<Bpp>(dst + i * Bpp, blue[i], green[i], red[i]);
    }
  }
}

// The SIMD kernel takes whole blocks of the row's inner columns, the plain kernel the columns
// before and after them.
template <DemosaicAlgorithm A, int Bpp>
void convertRow(const BayerRows& p, int width, bool blueRow, int nonGreenParity, KernelChoice kernels,
                std::uint8_t* out) {
  ColumnSpan fast;
  if (kernels >= KernelChoice::Sse2) fast = demosaicBlocksSse2(p, width, blueRow, nonGreenParity, A, Bpp, out);
  convertColumns<A, Bpp>(p, 1, fast.begin, blueRow, nonGreenParity, out);
  convertColumns<A, Bpp>(p, fast.end, width - 1, blueRow, nonGreenParity, out);
  std::memcpy(out, out + Bpp, Bpp);
  std::memcpy(out + std::size_t(width - 1) * Bpp, out + std::size_t(width - 2) * Bpp, Bpp);
}

template <DemosaicAlgorithm A, int Bpp>
void convertImage(const BayerImage& in, CfaSetup cfa, KernelChoice kernels, std::uint8_t* output) {
  const int w = in.width, n = in.rows;
  const std::size_t outStride = std::size_t(w) * Bpp;
  auto outRow = [&](int k) { return output + std::size_t(in.topRowFirst ? n - 1 - k : k) * outStride; };
  for (int r = 1; r <= n - 2; ++r) {
    BayerRows p{in.pixels + std::size_t(r - 1) * w, in.pixels + std::size_t(r) * w, in.pixels + std::size_t(r + 1) * w};
    bool blueRow = (r & 1) != cfa.rowFlag;
    // Non-green samples of a blue row sit where (c mod 2) != columnFlag, of a red row where it is equal.
    int nonGreenParity = blueRow ? 1 - cfa.columnFlag : cfa.columnFlag;
    convertRow<A, Bpp>(p, w, blueRow, nonGreenParity, kernels, outRow(r));
  }
  std::memcpy(outRow(0), outRow(1), outStride);
  std::memcpy(outRow(n - 1), outRow(n - 2), outStride);
}

template <int Bpp>
void convertGrey(const BayerImage& in, std::uint8_t* output) {
  for (int k = 0; k < in.rows; ++k) {
    const std::uint8_t* src = in.pixels + std::size_t(k) * in.width;
    std::uint8_t* dst = output + std::size_t(in.topRowFirst ? in.rows - 1 - k : k) * in.width * Bpp;
    for (int c = 0; c < in.width; ++c) store<Bpp>(dst + c * Bpp, src[c], src[c], src[c]);
  }
}

template <int Bpp>
void demosaicAt(const BayerImage& in, CfaSetup cfa, DemosaicAlgorithm algorithm, KernelChoice kernels,
                std::uint8_t* output) {
  if (in.width < 3 || in.rows < 3) return convertGrey<Bpp>(in, output);
  switch (algorithm) {
    case DemosaicAlgorithm::NearestColor: return convertImage<DemosaicAlgorithm::NearestColor, Bpp>(in, cfa, kernels, output);
    case DemosaicAlgorithm::Bilinear: return convertImage<DemosaicAlgorithm::Bilinear, Bpp>(in, cfa, kernels, output);
    case DemosaicAlgorithm::EdgeSensing: return convertImage<DemosaicAlgorithm::EdgeSensing, Bpp>(in, cfa, kernels, output);
  }
}

}  // namespace

CfaSetup cfaSetupForPattern(int patternIndex) { return kPatterns[patternIndex & 3]; }

void demosaic(const BayerImage& input, CfaSetup cfa, DemosaicAlgorithm algorithm, std::uint8_t* output,
              int outputBytesPerPixel, KernelChoice kernels) {
  if (input.width <= 0 || input.rows <= 0) return;
  kernels = usableKernels(kernels);
  if (outputBytesPerPixel == 3) demosaicAt<3>(input, cfa, algorithm, kernels, output);
  else demosaicAt<4>(input, cfa, algorithm, kernels, output);
}

}  // namespace corefilters
