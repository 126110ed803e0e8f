#include "app/dating/mean_series.h"

#include <gtest/gtest.h>

TEST(MeanSeries, AveragesPresentRingsAlignedByYearOrFirstRing) {
  RingSeries a{.Name = "A", .FirstYear = 1900, .Widths = {10, 20, 30}};
  RingSeries b{.Name = "B", .FirstYear = 1901, .Widths = {40, 0, 60, 70}};
  const RingSeries dated = MeanSeries(std::vector<RingSeries>{a, b}, "mean");
  EXPECT_EQ(dated.Name, "mean");
  EXPECT_EQ(dated.FirstYear, 1900);
  EXPECT_EQ(dated.Widths, (std::vector<double>{10, 30, 30, 60, 70}));  // 1902: b missing
  b.FirstYear.reset();
  const RingSeries undated = MeanSeries(std::vector<RingSeries>{a, b}, "mean");
  EXPECT_FALSE(undated.FirstYear.has_value());
  EXPECT_EQ(undated.Widths, (std::vector<double>{25, 20, 45, 70}));
  EXPECT_TRUE(MeanSeries({}, "none").Widths.empty());
}
