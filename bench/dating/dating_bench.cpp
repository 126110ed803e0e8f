// Every position of a 150-ring series against a 2000-ring reference, as the series curve window
// recomputes after each trigger:
// - ours: both profiles and all positions (r, tBP, tHo, GLK), then the best ten;
// - ours with the reference's profile kept between triggers;
// - GSL: the three correlations per position with gsl_stats_correlation over the transforms
//   computed once (GSL has no GLK; this is the peer library's share of the same work);
// - naive: per position, the pairs gathered, the transforms of both overlapping pieces worked out
//   and two-pass correlations, the O(n m) recomputation without a precomputed profile.
#include <benchmark/benchmark.h>
#include <gsl/gsl_statistics_double.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/dating/dating_statistics.h"

namespace {

constexpr int kSeriesRings = 150;
constexpr int kReferenceRings = 2000;
constexpr int kMinOverlap = 30;

std::vector<double> Rings(int count, uint64_t seed) {
  std::vector<double> widths;
  uint64_t state = seed;
  for (int i = 0; i < count; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    widths.push_back(50.0 + static_cast<double>((state >> 33) % 251));
  }
  return widths;
}

const std::vector<double>& Reference() {
  static const std::vector<double> r = Rings(kReferenceRings, 1);
  return r;
}
const std::vector<double>& Series() {
  static const std::vector<double> s(Reference().begin() + 900, Reference().begin() + 900 + kSeriesRings);
  return s;
}

void Ours(benchmark::State& state) {
  for (auto _ : state) {
    const DatingProfile series = MakeDatingProfile(Series());
    const DatingProfile reference = MakeDatingProfile(Reference());
    auto best = BestPositions(AllPositions(series, reference, kMinOverlap), 10);
    benchmark::DoNotOptimize(best.data());
  }
}

void OursReferenceKept(benchmark::State& state) {
  const DatingProfile reference = MakeDatingProfile(Reference());
  for (auto _ : state) {
    const DatingProfile series = MakeDatingProfile(Series());
    auto best = BestPositions(AllPositions(series, reference, kMinOverlap), 10);
    benchmark::DoNotOptimize(best.data());
  }
}

// Transforms without missing rings as plain arrays, for GSL.
struct Plain {
  std::vector<double> Raw, Bp, Ho;
};
Plain PlainTransforms(const std::vector<double>& w) {
  const DatingProfile p = MakeDatingProfile(w);
  return {p.Raw.Value, p.Bp.Value, p.Hollstein.Value};
}

void Gsl(benchmark::State& state) {
  for (auto _ : state) {
    const Plain x = PlainTransforms(Series());
    const Plain y = PlainTransforms(Reference());
    const int n = kSeriesRings;
    const int m = kReferenceRings;
    double sum = 0;
    for (int offset = kMinOverlap - n; offset <= m - kMinOverlap; ++offset) {
      const int begin = std::max(0, -offset);
      const int end = std::min(n, m - offset);
      const auto count = static_cast<size_t>(end - begin);
      // Index and growth values exist from rings 2 and 1 on: leave the first two out.
      const int b = std::max(begin, 2);
      const int e = std::min(end, n - 2);
      sum += gsl_stats_correlation(&x.Raw[begin], 1, &y.Raw[begin + offset], 1, count);
      if (e - b >= 3) {
        sum += gsl_stats_correlation(&x.Bp[b], 1, &y.Bp[b + offset], 1, static_cast<size_t>(e - b));
        sum += gsl_stats_correlation(&x.Ho[b], 1, &y.Ho[b + offset], 1, static_cast<size_t>(e - b));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

double TwoPassR(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = a.size();
  if (n < 3) return 0;
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) { ma += a[i]; mb += b[i]; }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

void Naive(benchmark::State& state) {
  const std::vector<double>& x = Series();
  const std::vector<double>& y = Reference();
  const int n = kSeriesRings;
  const int m = kReferenceRings;
  std::vector<double> ra, rb, ba, bb, ha, hb;
  for (auto _ : state) {
    double sum = 0;
    for (int offset = kMinOverlap - n; offset <= m - kMinOverlap; ++offset) {
      const int begin = std::max(0, -offset);
      const int end = std::min(n, m - offset);
      ra.clear(); rb.clear(); ba.clear(); bb.clear(); ha.clear(); hb.clear();
      int agree = 0;
      for (int i = begin; i < end; ++i) {
        const int j = i + offset;
        ra.push_back(x[i]);
        rb.push_back(y[j]);
        if (i >= 2 && i + 2 < n && j >= 2 && j + 2 < m) {
          ba.push_back(std::log(5 * x[i] / (x[i - 2] + x[i - 1] + x[i] + x[i + 1] + x[i + 2])));
          bb.push_back(std::log(5 * y[j] / (y[j - 2] + y[j - 1] + y[j] + y[j + 1] + y[j + 2])));
        }
        if (i >= 1 && j >= 1) {
          ha.push_back(100 * std::log(x[i] / x[i - 1]));
          hb.push_back(100 * std::log(y[j] / y[j - 1]));
          agree += ((x[i] > x[i - 1]) == (y[j] > y[j - 1])) ? 1 : 0;
        }
      }
      sum += TwoPassR(ra, rb) + TwoPassR(ba, bb) + TwoPassR(ha, hb) + agree;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursReferenceKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gsl)->Unit(benchmark::kMicrosecond);
BENCHMARK(Naive)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
