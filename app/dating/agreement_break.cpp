#include "app/dating/agreement_break.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Moments {
  double Mean = 0;
  double Deviation = 1;
};

// Mean and standard deviation of the values of `own` that have a partner in `other`.
Moments PairedMoments(const MaskedValues& own, const MaskedValues& other, int begin,
                      int otherBegin, int count) {
  double n = 0, sum = 0, squares = 0;
  for (int i = 0; i < count; ++i) {
    const double both = own.Present[begin + i] * other.Present[otherBegin + i];
    n += both;
    sum += both * own.Value[begin + i];
    squares += both * own.Square[begin + i];
  }
  Moments m;
  if (n < 2) return m;
  m.Mean = sum / n;
  const double variance = squares / n - m.Mean * m.Mean;
  if (variance > 0) m.Deviation = std::sqrt(variance);
  return m;
}

}  // namespace

AgreementTrace TraceAgreement(const DatingProfile& series, const DatingProfile& reference,
                              int offset, int window) {
  AgreementTrace trace;
  const int n = series.Length;
  trace.WindowT.assign(static_cast<size_t>(n), std::numeric_limits<double>::quiet_NaN());
  const int begin = std::max(0, -offset);
  const int end = std::min(n, reference.Length - offset);
  if (window < 3 || end - begin < window) return trace;

  const MaskedValues& x = series.Hollstein;
  const MaskedValues& y = reference.Hollstein;
  double bestR = 0;
  bool agreed = false;
  int collapse = -1;
  for (int last = begin + window - 1; last < end; ++last) {
    const int first = last - window + 1;
    const RangeCorrelation c = CorrelateRange(x, y, first, first + offset, window);
    const double t = CorrelationT(c.R, c.N);
    trace.WindowT[static_cast<size_t>(last)] = t;
    if (collapse >= 0) continue;
    if (t >= kAgreedT) {
      agreed = true;
      bestR = std::max(bestR, c.R);
    } else if (agreed && t < kCollapsedT) {
      collapse = last;
    }
  }
  if (collapse < 0) return trace;

  // Inside the collapsed window, a likelihood-ratio change point. For standardized growth values
  // with correlation r the difference zx - zy is about normal with variance 2 (1 - r): a_good
  // from the agreement before the window, 2 once the rings are unrelated. Each pair scores
  // ln(p_good(d) / p_unrelated(d)); the break follows the highest point of the running score.
  const int first = collapse - window + 1;
  const Moments mx = PairedMoments(x, y, begin, begin + offset, end - begin);
  const Moments my = PairedMoments(y, x, begin + offset, begin, end - begin);
  double goodR = bestR;
  if (first - begin >= 10) goodR = CorrelateRange(x, y, begin, begin + offset, first - begin).R;
  const double unrelated = 2.0;
  const double good = std::clamp(2.0 * (1.0 - goodR), 0.02, unrelated * 0.9);
  const double constant = 0.5 * std::log(unrelated / good);
  const double weight = 0.5 / good - 0.5 / unrelated;
  double sum = 0;
  double bestSum = 0;
  int breakRing = first;
  for (int i = first; i <= collapse; ++i) {
    const int j = i + offset;
    if (x.Present[i] * y.Present[j] > 0) {
      const double d = (x.Value[i] - mx.Mean) / mx.Deviation - (y.Value[j] - my.Mean) / my.Deviation;
      sum += constant - weight * d * d;
    }
    if (sum > bestSum) {
      bestSum = sum;
      breakRing = i + 1;
    }
  }
  trace.BreakRing = std::min(breakRing, collapse);
  return trace;
}
