#pragma once
// A synthetic wood sample: a radius of tree rings with known borders, each ring an earlywood
// band followed by a latewood band. Positions are millimetres along the stage's travel.
#include <cstdint>
#include <vector>

struct SampleRing {
  double earlywoodMm = 0;
  double latewoodMm = 0;
  double WidthMm() const { return earlywoodMm + latewoodMm; }
};

class WoodSample {
 public:
  WoodSample(double firstBorderMm, std::vector<SampleRing> rings);
  // Rings of plausible, varying widths (0.4 to 2.5 mm, 55 to 80 % earlywood), the same for
  // the same seed.
  static WoodSample Synthetic(uint32_t seed, int ringCount, double firstBorderMm = 2.0);

  const std::vector<SampleRing>& Rings() const { return rings_; }
  double FirstBorder() const { return firstBorder_; }
  double RingStart(int ring) const { return starts_[ring]; }
  double EarlywoodEnd(int ring) const { return starts_[ring] + rings_[ring].earlywoodMm; }
  double RingEnd(int ring) const { return starts_[ring + 1]; }
  double LengthMm() const { return starts_.back() + 2.0; }
  // Lightness of the wood at a position, 0 (darkest latewood) to 1 (light earlywood, bark and
  // the area before the first border are a neutral 0.6).
  double Lightness(double positionMm) const;

 private:
  double firstBorder_;
  std::vector<SampleRing> rings_;
  std::vector<double> starts_;  // ring starts and, last, the end of the outermost ring
};
