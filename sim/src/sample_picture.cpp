#include "sim/sample_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The picture is drawn once per camera frame, so the sines are taken per column and per row and
// combined per pixel (sin(a + b) = sin a cos b + cos a sin b), not per pixel.
void RenderSamplePicture(const WoodSample& sample, double centreMm, int width, int height,
                         uint8_t* rgb, std::ptrdiff_t stride) {
  if (width <= 0 || height <= 0) return;
  constexpr double kGrain = 0.04;  // a faint grain along the fibres so the picture is not flat
  std::vector<double> light(width), grainCos(width), grainSin(width);
  for (int x = 0; x < width; ++x) {
    const double position = centreMm + (x - width / 2) / kSamplePixelsPerMm;
    const double phase = std::sin(position * 3.1) * 2.0;
    light[x] = sample.Lightness(position);
    grainCos[x] = kGrain * std::cos(phase);
    grainSin[x] = kGrain * std::sin(phase);
  }
  for (int y = 0; y < height; ++y) {
    const double sinY = std::sin(y * 0.21), cosY = std::cos(y * 0.21);
    uint8_t* px = rgb + y * stride;
    for (int x = 0; x < width; ++x, px += 3) {
      const double l = std::clamp(light[x] + sinY * grainCos[x] + cosY * grainSin[x], 0.0, 1.0);
      px[0] = static_cast<uint8_t>(60 + 185 * l);
      px[1] = static_cast<uint8_t>(35 + 150 * l);
      px[2] = static_cast<uint8_t>(15 + 105 * l);
    }
  }
}
