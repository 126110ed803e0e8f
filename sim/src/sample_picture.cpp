#include "sim/sample_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The picture is drawn once per camera frame, so the sines are taken per column and per row and
// combined per pixel (sin(a + b) = sin a cos b + cos a sin b), not per pixel.
void RenderSamplePicture(const WoodSample& sample, double centreMm, int width, int height,
                         uint8_t* rgb, std::ptrdiff_t stride) {
  if (width <= 0 || height <= 0) return;
  // A faint grain along the fibres so the picture does not look flat: 0.04 sin(0.21 y + p(x)).
  // Split by the angle-sum rule into a row part and a column part, each computed once, so a
  // frame costs a few operations per pixel rather than a sine (a 1920 x 1080 frame at the
  // camera's rate stays cheap on its thread).
  std::vector<double> light(static_cast<std::size_t>(width));
  std::vector<double> sinPhase(light.size());
  std::vector<double> cosPhase(light.size());
  for (int x = 0; x < width; ++x) {
    const double position = centreMm + (x - width / 2) / kSamplePixelsPerMm;
    const double phase = std::sin(position * 3.1) * 2.0;
    light[x] = sample.Lightness(position);
    sinPhase[x] = 0.04 * std::sin(phase);
    cosPhase[x] = 0.04 * std::cos(phase);
  }
  for (int y = 0; y < height; ++y) {
    const double sinRow = std::sin(y * 0.21);
    const double cosRow = std::cos(y * 0.21);
    uint8_t* px = rgb + y * stride;
    for (int x = 0; x < width; ++x, px += 3) {
      const double grain = sinRow * cosPhase[x] + cosRow * sinPhase[x];
      const double l = std::clamp(light[x] + grain, 0.0, 1.0);
      px[0] = static_cast<uint8_t>(60 + 185 * l);
      px[1] = static_cast<uint8_t>(35 + 150 * l);
      px[2] = static_cast<uint8_t>(15 + 105 * l);
    }
  }
}
