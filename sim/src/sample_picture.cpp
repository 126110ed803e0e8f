#include "sim/sample_picture.h"

#include <algorithm>
#include <cmath>

void RenderSamplePicture(const WoodSample& sample, double centreMm, int width, int height,
                         uint8_t* rgb, std::ptrdiff_t stride) {
  for (int x = 0; x < width; ++x) {
    const double position = centreMm + (x - width / 2) / kSamplePixelsPerMm;
    const double light = sample.Lightness(position);
    for (int y = 0; y < height; ++y) {
      // A faint grain along the fibres so the picture does not look flat.
      const double grain = 0.04 * std::sin(y * 0.21 + std::sin(position * 3.1) * 2.0);
      const double l = std::clamp(light + grain, 0.0, 1.0);
      uint8_t* px = rgb + y * stride + 3 * x;
      px[0] = static_cast<uint8_t>(60 + 185 * l);
      px[1] = static_cast<uint8_t>(35 + 150 * l);
      px[2] = static_cast<uint8_t>(15 + 105 * l);
    }
  }
}
