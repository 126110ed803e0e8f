// Linux has no driver for the legacy box, so it is never present here; only the simulated
// table provides one.
#include "legacyusb/legacy_usb_driver.h"

namespace {

class AbsentLegacyUsbDriver final : public LegacyUsbDriver {
 public:
  LegacyUsbHandle Open(const std::string&) override { return kInvalidLegacyUsbHandle; }
  bool DeviceIoControl(LegacyUsbHandle, uint32_t, const uint8_t*, std::size_t, uint8_t*,
                       std::size_t) override {
    return false;
  }
  void Close(LegacyUsbHandle) override {}
};

}  // namespace

std::unique_ptr<LegacyUsbDriver> CreateSystemLegacyUsbDriver() {
  return std::make_unique<AbsentLegacyUsbDriver>();
}
