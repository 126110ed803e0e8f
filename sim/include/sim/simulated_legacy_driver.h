#pragma once
// The legacy-driver layer of the simulated table: the device path opens while a legacy box is
// plugged into the simulated bus, and each request reaches that box.
#include "legacyusb/legacy_usb_driver.h"

class SimulatedLegacyUsbDriver final : public LegacyUsbDriver {
 public:
  LegacyUsbHandle Open(const std::string& devicePath) override;
  bool DeviceIoControl(LegacyUsbHandle handle, uint32_t controlCode, const uint8_t* request,
                       std::size_t requestSize, uint8_t* reply, std::size_t replySize) override;
  void Close(LegacyUsbHandle handle) override;
};
