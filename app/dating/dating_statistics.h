#pragma once
// Cross-dating statistics of a series against a reference at every relative position.
//
// Each series is turned once into a profile of four transforms (raw widths, Baillie-Pilcher
// indices, Hollstein values, signs of year-to-year change), each with a presence mask; a
// position then needs only sums over the overlapping rings. Missing rings (width <= 0) are
// absent from every transform they enter.
#include <span>
#include <vector>

// One transform: values with presence; absent values are stored as 0 and their Present as 0,
// so sums over a position run over masks without branches.
struct MaskedValues {
  std::vector<double> Value;
  std::vector<double> Square;   // Value squared
  std::vector<double> Present;  // 1 or 0
};

struct DatingProfile {
  int Length = 0;          // rings
  MaskedValues Raw;        // the widths
  MaskedValues Bp;         // Baillie-Pilcher index of ring i, less ln 100 (see the .cpp)
  MaskedValues Hollstein;  // 100 ln(x[i] / x[i-1]) at ring i; ring 0 absent
  MaskedValues Sign;       // sign(x[i] - x[i-1]) at ring i: -1, 0 or 1; ring 0 absent
};

DatingProfile MakeDatingProfile(std::span<const double> widths);

// Significance of the Gleichlaeufigkeit, one-sided normal levels of its z.
enum class GlkLevel { None, P05, P01, P001 };

struct PositionStats {
  int Offset = 0;    // the series' first ring lies on reference ring Offset (may be negative)
  int Overlap = 0;   // rings series and reference share at this position, missing ones included
  double R = 0;      // Pearson r of the raw widths
  double TBP = 0;    // Baillie-Pilcher t
  double THo = 0;    // Hollstein t
  double Glk = 0.5;  // Gleichlaeufigkeit, 0..1
  int GlkIntervals = 0;  // m: year-to-year intervals with a sign in both
  double GlkZ = 0;
  GlkLevel GlkSignificance = GlkLevel::None;
};

constexpr int kDefaultMinOverlap = 30;

PositionStats StatisticsAt(const DatingProfile& series, const DatingProfile& reference,
                           int offset);

// Every position whose overlap is at least minOverlap (at least 1), by increasing offset.
std::vector<PositionStats> AllPositions(const DatingProfile& series,
                                        const DatingProfile& reference, int minOverlap);

// The `count` best of `positions`: highest tBP first, then tHo, then the smaller |offset|.
std::vector<PositionStats> BestPositions(std::vector<PositionStats> positions, int count);

// Pearson r of one transform over `count` rings from xBegin in x and yBegin in y, over the
// pairs present on both sides (N of them).
struct RangeCorrelation {
  double R = 0;
  int N = 0;
};
RangeCorrelation CorrelateRange(const MaskedValues& x, const MaskedValues& y, int xBegin,
                                int yBegin, int count);

// Student's t of a correlation over n pairs: r sqrt(n-2) / sqrt(1-r^2); 0 for r <= 0 or
// n < 3; infinity for r = 1.
double CorrelationT(double r, int n);

// "*", "**", "***" or "".
const char* GlkStars(GlkLevel level);
