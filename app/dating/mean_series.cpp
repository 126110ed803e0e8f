/*
 * Builds a reference series as the ring-by-ring mean of the widths that are present. When every
 * series has a first year they are aligned on the calendar; otherwise they are aligned at their
 * first rings. Rings that no series covers with a positive width come out as 0. Years 1800 with 3
 * rings and 1801 with 3 rings span 1800 to 1803, 4 rings.
 */
#include "app/dating/mean_series.h"

#include <algorithm>
#include <climits>

RingSeries MeanSeries(std::span<const RingSeries> series, std::string name) {
  RingSeries mean;
  mean.Name = std::move(name);
  if (series.empty()) return mean;
  const bool dated = std::all_of(series.begin(), series.end(),
                                 [](const RingSeries& s) { return s.FirstYear.has_value(); });
  long long first = LLONG_MAX;
  long long end = LLONG_MIN;
  for (const RingSeries& s : series) {
    const long long start = dated ? *s.FirstYear : 0;
    first = std::min(first, start);
    end = std::max(end, start + static_cast<long long>(s.Widths.size()));
  }
  // Reached when every series has no widths; the mean is then named and empty.
  if (end <= first) return mean;
  const auto length = static_cast<size_t>(end - first);
  std::vector<double> sums(length, 0.0);
  std::vector<int> counts(length, 0);
  for (const RingSeries& s : series) {
    // The offset of this series' first ring from the earliest start; it is 0 for every series when
    // undated.
    const auto shift = static_cast<size_t>((dated ? *s.FirstYear : 0) - first);
    for (size_t i = 0; i < s.Widths.size(); ++i) {
      if (IsMissingRing(s.Widths[i])) continue;
      sums[shift + i] += s.Widths[i];
      ++counts[shift + i];
    }
  }
  mean.Widths.resize(length);
  for (size_t i = 0; i < length; ++i)
    mean.Widths[i] = counts[i] > 0 ? sums[i] / counts[i] : 0.0;
  if (dated) mean.FirstYear = static_cast<int>(first);
  return mean;
}
