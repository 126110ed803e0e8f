#include "app/dating/dating_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/dating/ring_series.h"

// Sources of the formulas:
// - Pearson r; t = r sqrt(n-2) / sqrt(1-r^2), Student's t of a correlation with n-2 degrees of
//   freedom.
// - Baillie, M.G.L. and Pilcher, J.R. (1973): A simple crossdating program for tree-ring
//   research. Tree-Ring Bulletin 33, 7-14. Each width as a percentage of the five-year moving
//   mean centred on it, logarithm taken: I[i] = ln(100 x[i] / mean(x[i-2..i+2])); r of the
//   indices, then t as above, set to 0 when r < 0.
// - Hollstein, E. (1980): Mitteleuropaeische Eichenchronologie. Von Zabern, Mainz. The year-to-
//   year growth value W[i] = 100 ln(x[i] / x[i-1]) (n-1 values for n rings); r of the growth
//   values, t as above, 0 when r < 0.
// - Eckstein, D. and Bauch, J. (1969): Beitrag zur Rationalisierung eines dendrochronologischen
//   Verfahrens und zur Analyse seiner Aussagesicherheit. Forstwissenschaftliches Centralblatt
//   88, 230-250. Gleichlaeufigkeit over the signs s of year-to-year change (+1, 0, -1):
//   GLK = 1 - sum |sx - sy| / (2m) over the m intervals where both signs exist, so an interval
//   with no change on one side counts half. Its standard deviation under chance is
//   1 / (2 sqrt(m)), hence z = (GLK - 0.5) 2 sqrt(m); levels 95, 99, 99.9 % one-sided
//   (z >= 1.645, 2.326, 3.090), as only agreement above chance dates a series.
//
// Edges chosen here:
// - A missing ring (width <= 0) gives no raw value, no index of its own, no growth value and no
//   sign for the intervals on either side of it. The Baillie-Pilcher mean is taken over the rings
//   of the five-year window that are present; the two rings at each end of a series, lacking a
//   full window, have no index (as in the original program).
// - Indices are stored less ln 100: r does not change under a shift, and the sums stay well
//   conditioned.
// - A correlation over fewer than 3 pairs, or over values without spread, is 0.
namespace {

constexpr int kBpHalfWindow = 2;

void Put(MaskedValues& m, size_t i, double value) {
  m.Value[i] = value;
  m.Square[i] = value * value;
  m.Present[i] = 1.0;
}

void Resize(MaskedValues& m, size_t n) {
  m.Value.assign(n, 0.0);
  m.Square.assign(n, 0.0);
  m.Present.assign(n, 0.0);
}

// Sums of one transform pair over an overlap: n, sum x, sum y, sum xx, sum yy, sum xy, all over
// the pairs where both are present.
struct PairSums {
  double N = 0, X = 0, Y = 0, XX = 0, YY = 0, XY = 0;
};

PairSums Sums(const MaskedValues& x, const MaskedValues& y, int xBegin, int yBegin, int count) {
  const double* xv = x.Value.data() + xBegin;
  const double* xs = x.Square.data() + xBegin;
  const double* xp = x.Present.data() + xBegin;
  const double* yv = y.Value.data() + yBegin;
  const double* ys = y.Square.data() + yBegin;
  const double* yp = y.Present.data() + yBegin;
  PairSums s;
  for (int i = 0; i < count; ++i) {
    s.N += xp[i] * yp[i];
    s.X += xv[i] * yp[i];
    s.Y += xp[i] * yv[i];
    s.XX += xs[i] * yp[i];
    s.YY += xp[i] * ys[i];
    s.XY += xv[i] * yv[i];
  }
  return s;
}

double Correlation(const PairSums& s) {
  if (s.N < 3) return 0.0;
  const double sxx = s.N * s.XX - s.X * s.X;
  const double syy = s.N * s.YY - s.Y * s.Y;
  const double sxy = s.N * s.XY - s.X * s.Y;
  // Spread below rounding noise of the sums counts as none.
  const double tiny = 1e-12;
  if (sxx <= tiny * s.N * s.XX || syy <= tiny * s.N * s.YY) return 0.0;
  return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

GlkLevel LevelOf(double z) {
  if (z >= 3.090) return GlkLevel::P001;
  if (z >= 2.326) return GlkLevel::P01;
  if (z >= 1.645) return GlkLevel::P05;
  return GlkLevel::None;
}

}  // namespace

RangeCorrelation CorrelateRange(const MaskedValues& x, const MaskedValues& y, int xBegin,
                                int yBegin, int count) {
  const PairSums sums = Sums(x, y, xBegin, yBegin, count);
  return {Correlation(sums), static_cast<int>(sums.N)};
}

double CorrelationT(double r, int n) {
  if (n < 3 || !(r > 0)) return 0.0;
  const double rest = 1.0 - r * r;
  if (rest <= 0) return std::numeric_limits<double>::infinity();
  return r * std::sqrt(static_cast<double>(n - 2)) / std::sqrt(rest);
}

const char* GlkStars(GlkLevel level) {
  switch (level) {
    case GlkLevel::P001: return "***";
    case GlkLevel::P01: return "**";
    case GlkLevel::P05: return "*";
    case GlkLevel::None: break;
  }
  return "";
}

DatingProfile MakeDatingProfile(std::span<const double> widths) {
  const size_t n = widths.size();
  DatingProfile p;
  p.Length = static_cast<int>(n);
  for (MaskedValues* m : {&p.Raw, &p.Bp, &p.Hollstein, &p.Sign}) Resize(*m, n);
  for (size_t i = 0; i < n; ++i) {
    const double x = widths[i];
    if (IsMissingRing(x)) continue;
    Put(p.Raw, i, x);
    if (i >= kBpHalfWindow && i + kBpHalfWindow < n) {
      double sum = 0;
      int present = 0;
      for (size_t k = i - kBpHalfWindow; k <= i + kBpHalfWindow; ++k) {
        if (IsMissingRing(widths[k])) continue;
        sum += widths[k];
        ++present;
      }
      // ln(100 x / mean) - ln 100
      Put(p.Bp, i, std::log(x * present / sum));
    }
    if (i >= 1 && !IsMissingRing(widths[i - 1])) {
      const double previous = widths[i - 1];
      Put(p.Hollstein, i, 100.0 * std::log(x / previous));
      Put(p.Sign, i, x > previous ? 1.0 : (x < previous ? -1.0 : 0.0));
    }
  }
  return p;
}

PositionStats StatisticsAt(const DatingProfile& series, const DatingProfile& reference,
                           int offset) {
  PositionStats s;
  s.Offset = offset;
  const int begin = std::max(0, -offset);  // first series ring in the overlap
  const int end = std::min(series.Length, reference.Length - offset);
  if (end <= begin) return s;
  const int count = end - begin;
  const int refBegin = begin + offset;
  s.Overlap = count;

  s.R = Correlation(Sums(series.Raw, reference.Raw, begin, refBegin, count));
  const PairSums bp = Sums(series.Bp, reference.Bp, begin, refBegin, count);
  s.TBP = CorrelationT(Correlation(bp), static_cast<int>(bp.N));
  const PairSums ho = Sums(series.Hollstein, reference.Hollstein, begin, refBegin, count);
  s.THo = CorrelationT(Correlation(ho), static_cast<int>(ho.N));

  const double* xs = series.Sign.Value.data() + begin;
  const double* xp = series.Sign.Present.data() + begin;
  const double* ys = reference.Sign.Value.data() + refBegin;
  const double* yp = reference.Sign.Present.data() + refBegin;
  double m = 0;
  double disagreement = 0;
  for (int i = 0; i < count; ++i) {
    const double both = xp[i] * yp[i];
    m += both;
    disagreement += both * std::abs(xs[i] - ys[i]);
  }
  s.GlkIntervals = static_cast<int>(m);
  if (m > 0) {
    s.Glk = 1.0 - disagreement / (2.0 * m);
    s.GlkZ = (s.Glk - 0.5) * 2.0 * std::sqrt(m);
    s.GlkSignificance = LevelOf(s.GlkZ);
  }
  return s;
}

std::vector<PositionStats> AllPositions(const DatingProfile& series,
                                        const DatingProfile& reference, int minOverlap) {
  minOverlap = std::max(minOverlap, 1);
  std::vector<PositionStats> positions;
  // Overlap at offset p: min(n, m - p) - max(0, -p).
  const int first = minOverlap - series.Length;
  const int last = reference.Length - minOverlap;
  if (last < first) return positions;
  positions.reserve(static_cast<size_t>(last - first + 1));
  for (int offset = first; offset <= last; ++offset) {
    PositionStats s = StatisticsAt(series, reference, offset);
    if (s.Overlap >= minOverlap) positions.push_back(s);
  }
  return positions;
}

std::vector<PositionStats> BestPositions(std::vector<PositionStats> positions, int count) {
  const auto better = [](const PositionStats& a, const PositionStats& b) {
    if (a.TBP != b.TBP) return a.TBP > b.TBP;
    if (a.THo != b.THo) return a.THo > b.THo;
    return std::abs(a.Offset) < std::abs(b.Offset);
  };
  const size_t keep = std::min(positions.size(), static_cast<size_t>(std::max(count, 0)));
  std::partial_sort(positions.begin(), positions.begin() + static_cast<long>(keep),
                    positions.end(), better);
  positions.resize(keep);
  return positions;
}
