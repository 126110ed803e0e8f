/*
 * Tests journal record encoding. Every journal::Change alternative must come back from
 * Decode(Encode(...)) equal to what went in, and long double widths must keep every bit. Decode
 * must also refuse any byte run shorter or longer than an encoded record.
 */
#include "app/journal/journal_records.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace journal;

namespace {

std::vector<Change> OneOfEachKind() {
  MeasurementFields ring;
  // 1/3 has no exact binary form, LDBL_MAX and LDBL_TRUE_MIN are the extremes, and the remark
  // holds multibyte UTF-8 and a newline. So an encoding that rounds or trims fails.
  ring.RingWidth = 1.0L / 3;
  ring.EW = LDBL_MAX;
  ring.LW = LDBL_TRUE_MIN;
  ring.Info = "fire scar \xC3\xA4\n";
  SeriesFields series{"Q 12", "core north", "QUSP", "Plot 3", true, true, 41};
  Picture picture{55, {0xFF, 0xD8, 0x00, 0xFF, 0xD9}};
  return {Header{"/data/site.xylm", "site.xylm", 1765000000},
          ProjectDescription{"line 1\r\nline 2"},
          ProjectPicture{picture},
          InsertSeries{2, series},
          RemoveSeries{7},
          SetSeries{1, series},
          InsertMeasurement{1, 99, ring, picture},
          RemoveMeasurement{0, 3},
          SetMeasurement{4, 5, ring},
          SetMeasurementPicture{4, 5, Picture{90, {}}}};
}

TEST(JournalRecordsTest, EveryKindRoundTripsExactly) {
  for (const Change& change : OneOfEachKind()) {
    std::string error;
    const auto back = Decode(Encode(change), error);
    // index() is the variant's alternative number, naming the kind that failed.
    ASSERT_TRUE(back) << error << " kind " << change.index();
    EXPECT_TRUE(*back == change) << "kind " << change.index();
  }
}

TEST(JournalRecordsTest, WidthsKeepEveryBit) {
  const long double widths[] = {0.0L, -0.0L, 166.5L, 1e-4000L, -LDBL_MAX, LDBL_MIN, INFINITY,
                                123456789.123456789L};
  for (long double w : widths) {
    MeasurementFields f;
    f.RingWidth = w;
    std::string error;
    const auto back = Decode(Encode(SetMeasurement{0, 0, f}), error);
    ASSERT_TRUE(back);
    const long double got = std::get<SetMeasurement>(*back).Fields.RingWidth;
    EXPECT_EQ(got, w);
    // -0.0 compares equal to 0.0, so the sign bit is compared separately.
    EXPECT_EQ(std::signbit(got), std::signbit(w));
  }
}

TEST(JournalRecordsTest, ShortOrLongBytesAreRefused) {
  for (const Change& change : OneOfEachKind()) {
    const auto bytes = Encode(change);
    // Every strict prefix, from the empty one up, must be refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::string error;
      EXPECT_FALSE(Decode({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}, error))
          << "kind " << change.index() << " cut at " << n;
    }
    auto longer = bytes;
    // One extra byte must be refused too, so Decode has to consume the record exactly.
    longer.push_back(0);
    std::string error;
    EXPECT_FALSE(Decode(longer, error));
  }
  std::string error;
  // A first byte of 200 names no kind.
  EXPECT_FALSE(Decode({200}, error));
  EXPECT_EQ(error, "unknown kind of journal record");
}

}  // namespace
