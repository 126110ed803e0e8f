/*
 * Models a wood sample as rings laid end to end from a first border, with a lightness profile for
 * drawing it.
 */
#include "sim/wood_sample.h"

#include <algorithm>
#include <random>

WoodSample::WoodSample(double firstBorderMm, std::vector<SampleRing> rings)
    : firstBorder_(firstBorderMm), rings_(std::move(rings)) {
  starts_.reserve(rings_.size() + 1);
  // starts_ holds each ring's start plus the last ring's end: a first border at 10 mm with widths
  // 1 and 2 gives 10, 11, 13.
  double position = firstBorder_;
  starts_.push_back(position);
  for (const SampleRing& ring : rings_) {
    position += ring.WidthMm();
    starts_.push_back(position);
  }
}

WoodSample WoodSample::Synthetic(uint32_t seed, int ringCount, double firstBorderMm) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> width(0.4, 2.5);
  std::uniform_real_distribution<double> earlyShare(0.55, 0.80);
  std::vector<SampleRing> rings;
  for (int i = 0; i < ringCount; ++i) {
    const double w = width(random);
    const double early = w * earlyShare(random);
    rings.push_back({early, w - early});
  }
  return WoodSample(firstBorderMm, std::move(rings));
}

double WoodSample::Lightness(double positionMm) const {
  if (positionMm < starts_.front() || positionMm >= starts_.back()) return 0.6;
  const auto next = std::upper_bound(starts_.begin(), starts_.end(), positionMm);
  const int ring = static_cast<int>(next - starts_.begin()) - 1;
  const double inRing = positionMm - starts_[ring];
  const SampleRing& r = rings_[ring];
  if (inRing < r.earlywoodMm) return 0.85 - 0.15 * inRing / r.earlywoodMm;  // darkens slowly
  // Earlywood fades from 0.85 to 0.70 and latewood from 0.35 to 0.15; the floor avoids dividing by
  // a zero latewood width.
  return 0.35 - 0.2 * (inRing - r.earlywoodMm) / std::max(r.latewoodMm, 1e-9);
}
