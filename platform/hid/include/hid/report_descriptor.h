#pragma once
// Report lengths from a HID report descriptor (the bytes the kernel shows in sysfs), so that the
// hidraw backend can tell a chip's interfaces apart as the HID class does: by the length of each
// direction's longest report, its report-ID byte included.
#include <cstddef>
#include <cstdint>

namespace hid {

struct ReportLengths {
  uint16_t input = 0;
  uint16_t output = 0;
  uint16_t feature = 0;
  bool valid = false;  // false: the descriptor is malformed (truncated item, runaway sizes)
};

ReportLengths ParseReportLengths(const uint8_t* descriptor, std::size_t length);

}  // namespace hid
