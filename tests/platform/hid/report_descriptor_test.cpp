// Report lengths from report descriptors written after the HID class definition: the IO-Warrior
// 40's two interfaces as the HID layer must tell them apart, numbered reports, and descriptors
// that are cut short or lie about their sizes.
#include <gtest/gtest.h>

#include <vector>

#include "hid/report_descriptor.h"

namespace {

using Bytes = std::vector<uint8_t>;

hid::ReportLengths Parse(const Bytes& d) { return hid::ParseReportLengths(d.data(), d.size()); }

// Vendor page, one application collection; 32 one-bit fields each way, no report IDs.
const Bytes kPinInterface = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x25, 0x01,
                             0x75, 0x01, 0x95, 0x20, 0x09, 0x01, 0x81, 0x02, 0x95, 0x20, 0x09,
                             0x01, 0x91, 0x02, 0xC0};
// Report ID 1 with seven bytes each way.
const Bytes kSpecialInterface = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75,
                                 0x08, 0x95, 0x07, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91,
                                 0x02, 0xC0};

TEST(ReportDescriptorTest, LengthsCountTheReportIdByte) {
  struct Case {
    const char* what;
    Bytes descriptor;
    uint16_t input, output, feature;
  } cases[] = {
      {"pin interface", kPinInterface, 5, 5, 0},
      {"special-mode interface", kSpecialInterface, 8, 8, 0},
      // Two numbered input reports: the longer one counts. ID 1: 2 bytes, ID 2: 5 bytes.
      {"numbered reports",
       {0x85, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x85, 0x02, 0x95, 0x05, 0x81, 0x02}, 6, 0, 0},
      // Bits round up to whole bytes; a feature report is counted apart.
      {"odd bits and a feature report", {0x75, 0x03, 0x95, 0x03, 0x81, 0x02, 0xB1, 0x02}, 3, 0, 3},
      // Push keeps the sizes, pop brings them back; a long item is skipped whole.
      {"push, pop and a long item",
       {0x75, 0x08, 0x95, 0x01, 0xA4, 0x95, 0x04, 0x91, 0x02, 0xB4, 0xFE, 0x02, 0x10, 0x81, 0x02,
        0x81, 0x02},
       2, 5, 0},
      {"empty", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const hid::ReportLengths got = Parse(c.descriptor);
    EXPECT_TRUE(got.valid) << c.what;
    EXPECT_EQ(got.input, c.input) << c.what;
    EXPECT_EQ(got.output, c.output) << c.what;
    EXPECT_EQ(got.feature, c.feature) << c.what;
  }
}

TEST(ReportDescriptorTest, MalformedDescriptorsAreRefused) {
  const Bytes cases[] = {
      {0x75},                                      // item cut short
      {0x27, 0xFF, 0xFF},                          // four-byte item with two bytes
      {0xFE, 0x05, 0x10, 0x00},                    // long item longer than what is left
      {0xB4},                                      // pop without push
      {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02},  // 2^64 bits
      {0x75, 0x08, 0x96, 0xFF, 0xFF, 0x81, 0x02},  // 65535 bytes: no room for the ID byte
  };
  for (const Bytes& d : cases) EXPECT_FALSE(Parse(d).valid) << d.size();
  Bytes deep(40, 0xA4);  // pushes without end
  EXPECT_FALSE(Parse(deep).valid);
}

}  // namespace
