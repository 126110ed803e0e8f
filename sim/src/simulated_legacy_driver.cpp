/*
 * Stands in for the legacy USB driver by routing handle-based calls to the legacy box currently
 * plugged into the simulated bus. There is a single fixed handle, and Close does nothing.
 */
#include "sim/simulated_legacy_driver.h"

#include "legacyusb/quadrel_legacy_protocol.h"
#include "sim/quadrel_boxes.h"
#include "sim/usb_bus.h"

namespace {
constexpr LegacyUsbHandle kOpenHandle = 1;
}

LegacyUsbHandle SimulatedLegacyUsbDriver::Open(const std::string& devicePath) {
  if (devicePath != quadrel_legacy::kDevicePath) return kInvalidLegacyUsbHandle;
  // The empty callback only tests whether a legacy box is plugged in.
  const bool present = SimulatedUsbBus::Instance().WithLegacyBox([](SimulatedLegacyQuadrelBox&) {});
  return present ? kOpenHandle : kInvalidLegacyUsbHandle;
}

bool SimulatedLegacyUsbDriver::DeviceIoControl(LegacyUsbHandle handle, uint32_t controlCode,
                                               const uint8_t* request, std::size_t requestSize,
                                               uint8_t* reply, std::size_t replySize) {
  if (handle != kOpenHandle || controlCode != quadrel_legacy::kControlCode) return false;
  // If no box is plugged in, the callback never runs and ok stays false.
  bool ok = false;
  SimulatedUsbBus::Instance().WithLegacyBox([&](SimulatedLegacyQuadrelBox& box) {
    ok = box.Request(request, requestSize, reply, replySize);
  });
  return ok;
}

void SimulatedLegacyUsbDriver::Close(LegacyUsbHandle) {}
