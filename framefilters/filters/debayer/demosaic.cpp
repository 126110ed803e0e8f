#include "filters/debayer/demosaic.h"

#include <cstdlib>
#include <cstring>

namespace corefilters {

namespace {

constexpr CfaSetup kPatterns[4] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};

// The three neighbour rows of one computed row.
struct Rows {
  const std::uint8_t* up;
  const std::uint8_t* mid;
  const std::uint8_t* down;
};

// One pixel as (colour of its row's non-green samples, green, the other colour).
struct Sample {
  int rowColour, green, otherColour;
};

template <DemosaicAlgorithm A, bool NonGreenSite>
inline Sample interpolate(const Rows& p, int c) {
  if constexpr (A == DemosaicAlgorithm::NearestColor) {
    // The 2 x 2 block of rows r-1, r and columns c-1, c.
    if constexpr (NonGreenSite) return {p.mid[c], p.mid[c - 1], p.up[c - 1]};
    else return {p.mid[c - 1], p.mid[c], p.up[c]};
  } else {
    int left = p.mid[c - 1], right = p.mid[c + 1], up = p.up[c], down = p.down[c];
    if constexpr (!NonGreenSite) {
      return {(left + right) >> 1, p.mid[c], (up + down) >> 1};
    } else {
      int diagonals = p.up[c - 1] + p.up[c + 1] + p.down[c - 1] + p.down[c + 1];
      int green;
      if constexpr (A == DemosaicAlgorithm::EdgeSensing) {
        int h = std::abs(left - right), v = std::abs(up - down);
        green = h < v ? (left + right) >> 1 : v < h ? (up + down) >> 1 : (up + down + left + right) >> 2;
      } else {
        green = (up + down + left + right) >> 2;
      }
      return {p.mid[c], green, diagonals >> 2};
    }
  }
}

template <int Bpp>
inline void store(std::uint8_t* out, int blue, int green, int red) {
  out[0] = static_cast<std::uint8_t>(blue);
  out[1] = static_cast<std::uint8_t>(green);
  out[2] = static_cast<std::uint8_t>(red);
  if constexpr (Bpp == 4) out[3] = 255;
}

template <DemosaicAlgorithm A, int Bpp, bool BlueRow, bool FirstIsNonGreen>
void convertRow(const Rows& p, int width, std::uint8_t* out) {
  auto put = [&](int c, const Sample& s) {
    if constexpr (BlueRow) store<Bpp>(out + c * Bpp, s.rowColour, s.green, s.otherColour);
    else store<Bpp>(out + c * Bpp, s.otherColour, s.green, s.rowColour);
  };
  int c = 1;
  for (; c + 1 <= width - 2; c += 2) {
    put(c, interpolate<A, FirstIsNonGreen>(p, c));
    put(c + 1, interpolate<A, !FirstIsNonGreen>(p, c + 1));
  }
  if (c <= width - 2) put(c, interpolate<A, FirstIsNonGreen>(p, c));
  std::memcpy(out, out + Bpp, Bpp);
  std::memcpy(out + (width - 1) * Bpp, out + (width - 2) * Bpp, Bpp);
}

template <DemosaicAlgorithm A, int Bpp>
void convertRowDispatch(const Rows& p, int width, bool blueRow, bool firstIsNonGreen, std::uint8_t* out) {
  if (blueRow) {
    if (firstIsNonGreen) convertRow<A, Bpp, true, true>(p, width, out);
    else convertRow<A, Bpp, true, false>(p, width, out);
  } else {
    if (firstIsNonGreen) convertRow<A, Bpp, false, true>(p, width, out);
    else convertRow<A, Bpp, false, false>(p, width, out);
  }
}

template <DemosaicAlgorithm A, int Bpp>
void convertImage(const BayerImage& in, CfaSetup cfa, std::uint8_t* output) {
  const int w = in.width, n = in.rows;
  const std::size_t outStride = std::size_t(w) * Bpp;
  auto outRow = [&](int k) { return output + std::size_t(in.topRowFirst ? n - 1 - k : k) * outStride; };
  for (int r = 1; r <= n - 2; ++r) {
    Rows p{in.pixels + std::size_t(r - 1) * w, in.pixels + std::size_t(r) * w, in.pixels + std::size_t(r + 1) * w};
    bool blueRow = (r & 1) != cfa.rowFlag;
    // Non-green samples of a blue row sit where (c mod 2) != columnFlag, of a red row where it is equal.
    int nonGreenParity = blueRow ? 1 - cfa.columnFlag : cfa.columnFlag;
    convertRowDispatch<A, Bpp>(p, w, blueRow, nonGreenParity == 1, outRow(r));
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
void demosaicAt(const BayerImage& in, CfaSetup cfa, DemosaicAlgorithm algorithm, std::uint8_t* output) {
  if (in.width < 3 || in.rows < 3) return convertGrey<Bpp>(in, output);
  switch (algorithm) {
    case DemosaicAlgorithm::NearestColor: return convertImage<DemosaicAlgorithm::NearestColor, Bpp>(in, cfa, output);
    case DemosaicAlgorithm::Bilinear: return convertImage<DemosaicAlgorithm::Bilinear, Bpp>(in, cfa, output);
    case DemosaicAlgorithm::EdgeSensing: return convertImage<DemosaicAlgorithm::EdgeSensing, Bpp>(in, cfa, output);
  }
}

}  // namespace

CfaSetup cfaSetupForPattern(int patternIndex) { return kPatterns[patternIndex & 3]; }

void demosaic(const BayerImage& input, CfaSetup cfa, DemosaicAlgorithm algorithm, std::uint8_t* output,
              int outputBytesPerPixel) {
  if (input.width <= 0 || input.rows <= 0) return;
  if (outputBytesPerPixel == 3) demosaicAt<3>(input, cfa, algorithm, output);
  else demosaicAt<4>(input, cfa, algorithm, output);
}

}  // namespace corefilters
