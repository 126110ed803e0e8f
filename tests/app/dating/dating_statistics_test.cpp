#include "app/dating/dating_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/dating/synthetic_rings.h"

namespace {

// Expected values worked out by hand (five-ring means, logarithms, sums) and checked with an
// independent script; see the comments per case.
struct HandCase {
  const char* Name;
  std::vector<double> X;
  std::vector<double> Y;
  double R, TBP, THo, Glk, GlkZ;
  int Intervals;
};

const std::vector<double> kY = {20, 22, 21, 19, 25, 18, 24, 26};

TEST(DatingStatistics, MatchesHandComputedTable) {
  const HandCase cases[] = {
      // Signs x: + - + + - + -, y: + - - + - + +: two intervals disagree fully, GLK = 1 - 4/14.
      // Indices of rings 3..6 (four pairs): r = 0.83584, t = r sqrt(2) / sqrt(1 - r^2).
      {"complete", {10, 12, 9, 11, 14, 8, 13, 12}, kY, 0.803396, 2.153255, 3.337928,
       0.714286, 1.133893, 7},
      // Ring 4 missing: 7 raw pairs; no index at ring 4 and the neighbours' means over the
      // present rings (12 and 47/4); no growth value or sign for the intervals 3-4 and 4-5. The
      // interval 2-3 of x (12 to 12) has no change and counts half: GLK = 1 - (1 + 2) / 10.
      {"missing ring and tie", {10, 12, 12, 0, 14, 8, 13, 12}, kY, 0.842867, 5.712436,
       5.749957, 0.7, 0.894427, 5},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const PositionStats s = StatisticsAt(MakeDatingProfile(c.X), MakeDatingProfile(c.Y), 0);
    EXPECT_EQ(s.Overlap, 8);
    EXPECT_NEAR(s.R, c.R, 1e-6);
    EXPECT_NEAR(s.TBP, c.TBP, 1e-6);
    EXPECT_NEAR(s.THo, c.THo, 1e-6);
    EXPECT_NEAR(s.Glk, c.Glk, 1e-6);
    EXPECT_NEAR(s.GlkZ, c.GlkZ, 1e-6);
    EXPECT_EQ(s.GlkIntervals, c.Intervals);
  }
}

TEST(DatingStatistics, EdgesGiveZeroNotNonsense) {
  // Opposite zigzags: r -1, t 0, GLK 0; constant series: no spread, r 0.
  const auto up = MakeDatingProfile(std::vector<double>{1, 2, 1, 2, 1, 2, 1, 2});
  const auto down = MakeDatingProfile(std::vector<double>{2, 1, 2, 1, 2, 1, 2, 1});
  const auto flat = MakeDatingProfile(std::vector<double>(8, 5.0));
  const PositionStats opposite = StatisticsAt(up, down, 0);
  EXPECT_NEAR(opposite.R, -1.0, 1e-12);
  EXPECT_EQ(opposite.THo, 0.0);
  EXPECT_EQ(opposite.TBP, 0.0);
  EXPECT_EQ(opposite.Glk, 0.0);
  const PositionStats none = StatisticsAt(flat, up, 0);
  EXPECT_EQ(none.R, 0.0);
  EXPECT_EQ(none.TBP, 0.0);
  EXPECT_EQ(none.Glk, 0.5);  // no change against change: half agreement on every interval
  // No overlap at all.
  EXPECT_EQ(StatisticsAt(up, down, 8).Overlap, 0);
  EXPECT_EQ(StatisticsAt(up, down, -8).Overlap, 0);
  EXPECT_EQ(CorrelationT(0.5, 2), 0.0);
  EXPECT_TRUE(std::isinf(CorrelationT(1.0, 10)));
  EXPECT_NEAR(CorrelationT(0.6, 27), 0.6 * 5 / 0.8, 1e-12);
}

TEST(DatingStatistics, IdenticalSeriesAgreeFullyAtOffsetZero) {
  const auto widths = SyntheticRings(120, 7);
  const auto p = MakeDatingProfile(widths);
  const auto best = BestPositions(AllPositions(p, p, kDefaultMinOverlap), 3);
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(best[0].Offset, 0);
  EXPECT_EQ(best[0].Overlap, 120);
  EXPECT_NEAR(best[0].R, 1.0, 1e-12);
  EXPECT_TRUE(std::isinf(best[0].TBP));
  EXPECT_EQ(best[0].Glk, 1.0);
  EXPECT_EQ(best[0].GlkSignificance, GlkLevel::P001);
  EXPECT_LT(best[1].TBP, 6.0);  // chance positions stay far below
}

TEST(DatingStatistics, PeakFollowsTheRemovedRing) {
  const auto reference = SyntheticRings(400, 11);
  // Rings 100..179 of the reference without their first: the series starts on ring 101.
  const std::vector<double> series(reference.begin() + 101, reference.begin() + 180);
  const auto best = BestPositions(
      AllPositions(MakeDatingProfile(series), MakeDatingProfile(reference), 30), 1);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].Offset, 101);
}

TEST(DatingStatistics, PositionsRespectTheMinimumOverlap) {
  const auto series = MakeDatingProfile(SyntheticRings(50, 1));
  const auto reference = MakeDatingProfile(SyntheticRings(80, 2));
  const auto all = AllPositions(series, reference, 30);
  // Offsets from 30 - 50 to 80 - 30.
  ASSERT_EQ(all.size(), 71u);
  EXPECT_EQ(all.front().Offset, -20);
  EXPECT_EQ(all.front().Overlap, 30);
  EXPECT_EQ(all.back().Offset, 50);
  EXPECT_EQ(all.back().Overlap, 30);
  EXPECT_TRUE(AllPositions(series, reference, 81).empty());
  EXPECT_EQ(AllPositions(series, reference, 0).size(), 129u);  // at least one ring
}

}  // namespace
