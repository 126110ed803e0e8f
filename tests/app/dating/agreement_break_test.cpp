#include "app/dating/agreement_break.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/dating/synthetic_rings.h"

namespace {

// The reference rings from `start`, measured with the border after ring `merged` missed: that
// ring and the next become one, so every later ring sits one ring early.
std::vector<double> MeasuredWithMissedBorder(const std::vector<double>& reference, int start,
                                             int count, int merged) {
  std::vector<double> series;
  for (int i = start; static_cast<int>(series.size()) < count; ++i) {
    if (i == start + merged) {
      series.push_back(reference[i] + reference[i + 1]);
      ++i;
    } else {
      series.push_back(reference[i]);
    }
  }
  return series;
}

TEST(AgreementBreak, MarksTheRingWhereABorderWasMissed) {
  const auto reference = SyntheticRings(300, 5);
  for (const int merged : {40, 63, 91}) {
    SCOPED_TRACE(merged);
    const auto series = MeasuredWithMissedBorder(reference, 50, 130, merged);
    const AgreementTrace trace =
        TraceAgreement(MakeDatingProfile(series), MakeDatingProfile(reference), 50);
    ASSERT_TRUE(trace.BreakRing.has_value());
    EXPECT_NEAR(*trace.BreakRing, merged, 1);
    EXPECT_GT(trace.WindowT[static_cast<size_t>(merged - 1)], kAgreedT);
  }
}

TEST(AgreementBreak, NoMarkWhileTheSeriesAgreesOrNeverAgreed) {
  const auto reference = SyntheticRings(300, 5);
  const std::vector<double> exact(reference.begin() + 20, reference.begin() + 150);
  const auto agreeing =
      TraceAgreement(MakeDatingProfile(exact), MakeDatingProfile(reference), 20);
  EXPECT_FALSE(agreeing.BreakRing.has_value());
  EXPECT_TRUE(std::isnan(agreeing.WindowT[18]));  // window not yet full
  EXPECT_GT(agreeing.WindowT[19], 10.0);
  const auto unrelated = SyntheticRings(130, 99);
  EXPECT_FALSE(TraceAgreement(MakeDatingProfile(unrelated), MakeDatingProfile(reference), 20)
                   .BreakRing.has_value());
  // Shorter than one window: nothing to say.
  EXPECT_FALSE(TraceAgreement(MakeDatingProfile(std::vector<double>(exact.begin(),
                                                                    exact.begin() + 10)),
                              MakeDatingProfile(reference), 20)
                   .BreakRing.has_value());
}

}  // namespace
