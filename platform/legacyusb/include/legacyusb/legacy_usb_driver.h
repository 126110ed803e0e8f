#pragma once
// The legacy encoder box's USB driver, reached through a device path and one device-control
// request per port access. The system implementation talks to the real driver where one
// exists; the simulated table plugs its own implementation in behind the same interface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using LegacyUsbHandle = std::intptr_t;
constexpr LegacyUsbHandle kInvalidLegacyUsbHandle = -1;

class LegacyUsbDriver {
 public:
  virtual ~LegacyUsbDriver() = default;
  // Opens the device for writing; kInvalidLegacyUsbHandle when there is no such device.
  virtual LegacyUsbHandle Open(const std::string& devicePath) = 0;
  // One device-control request with its request and reply buffers; false when it failed.
  virtual bool DeviceIoControl(LegacyUsbHandle handle, uint32_t controlCode, const uint8_t* request,
                               std::size_t requestSize, uint8_t* reply, std::size_t replySize) = 0;
  virtual void Close(LegacyUsbHandle handle) = 0;
};

// The platform's own driver access. On Linux there is no such driver: every open fails.
std::unique_ptr<LegacyUsbDriver> CreateSystemLegacyUsbDriver();
