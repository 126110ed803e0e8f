#pragma once
// Colour reconstruction of 8-bit Bayer frames into BGR / BGRX pictures stored bottom row first.
#include <cstdint>

#include "filters/common/kernel_choice.h"

namespace corefilters {

// Where the colours sit: row r is a blue row (B and G) when (r mod 2) differs from rowFlag, else
// a red row (R and G); a blue row has B where (c mod 2) differs from columnFlag, a red row has R
// where (c mod 2) equals it. Rows and columns count in memory order.
struct CfaSetup {
  int rowFlag = 0;
  int columnFlag = 0;
};

// Pattern index 0 "RG", 1 "GB", 2 "GR", 3 "BG".
CfaSetup cfaSetupForPattern(int patternIndex);

enum class DemosaicAlgorithm { NearestColor = 0, Bilinear = 1, EdgeSensing = 2 };

struct BayerImage {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int rows = 0;
  bool topRowFirst = true;
};

// Writes rows x width pixels of outputBytesPerPixel (3 or 4; the fourth byte is 255) to `output`,
// bottom row first. Inner pixels are interpolated; the outer columns and rows repeat their inner
// neighbours. A frame narrower or lower than 3 pixels has no inner pixels: each pixel then shows
// its own sample as grey.
void demosaic(const BayerImage& input, CfaSetup cfa, DemosaicAlgorithm algorithm, std::uint8_t* output,
              int outputBytesPerPixel, KernelChoice kernels = KernelChoice::Fastest);

}  // namespace corefilters
