#include "hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace hid {
namespace {

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag : uint8_t { kInput = 8, kOutput = 9, kFeature = 11 };
enum GlobalTag : uint8_t { kReportSize = 7, kReportId = 8, kReportCount = 9, kPush = 10, kPop = 11 };

constexpr uint64_t kMaxReportBits = 0xFFFEull * 8;  // a length must fit 16 bits with its ID byte
constexpr std::size_t kMaxPushDepth = 32;

struct Globals {
  uint64_t reportSize = 0;
  uint64_t reportCount = 0;
  uint8_t reportId = 0;
};

uint32_t ItemData(const uint8_t* data, std::size_t size) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
  return value;
}

}  // namespace

ReportLengths ParseReportLengths(const uint8_t* descriptor, std::size_t length) {
  ReportLengths result;
  // Bits per report ID, for input, output and feature reports.
  std::array<std::map<uint8_t, uint64_t>, 3> bits;
  Globals globals;
  std::vector<Globals> stack;
  std::size_t pos = 0;
  while (pos < length) {
    const uint8_t prefix = descriptor[pos];
    if (prefix == 0xFE) {  // long item: size byte, tag byte, data; carries no report field
      if (pos + 2 >= length) return result;
      const std::size_t size = descriptor[pos + 1];
      if (pos + 3 + size > length) return result;
      pos += 3 + size;
      continue;
    }
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (pos + 1 + size > length) return result;
    const uint32_t value = ItemData(descriptor + pos + 1, size);
    const uint8_t type = (prefix >> 2) & 3;
    const uint8_t tag = prefix >> 4;
    pos += 1 + size;
    if (type == kGlobal) {
      switch (tag) {
        case kReportSize: globals.reportSize = value; break;
        case kReportCount: globals.reportCount = value; break;
        case kReportId: globals.reportId = static_cast<uint8_t>(value); break;
        case kPush:
          if (stack.size() >= kMaxPushDepth) return result;
          stack.push_back(globals);
          break;
        case kPop:
          if (stack.empty()) return result;
          globals = stack.back();
          stack.pop_back();
          break;
        default: break;
      }
    } else if (type == kMain && (tag == kInput || tag == kOutput || tag == kFeature)) {
      const int kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
      uint64_t& total = bits[kind][globals.reportId];
      // Both factors are below 2^32, so the product cannot overflow 64 bits.
      total += globals.reportSize * globals.reportCount;
      if (total > kMaxReportBits) return result;
    }
  }
  auto longest = [](const std::map<uint8_t, uint64_t>& reports) -> uint16_t {
    uint64_t most = 0;
    for (const auto& [id, count] : reports) most = std::max(most, count);
    return most == 0 ? 0 : static_cast<uint16_t>((most + 7) / 8 + 1);
  };
  result.input = longest(bits[0]);
  result.output = longest(bits[1]);
  result.feature = longest(bits[2]);
  result.valid = true;
  return result;
}

}  // namespace hid
