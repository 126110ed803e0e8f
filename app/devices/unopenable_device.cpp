/*
 * Builds the user message for a listed but unopenable device, and finds the encoder box's
 * IO-Warrior 24 among the listed HID devices by vendor, product and input report length.
 */
#include "unopenable_device.h"

#include "app/devices/hid_device_controller.h"
#include "iowarrior/io_library_api.h"

std::string UnopenableDeviceMessage(const TStationDevice& device, const hid::DeviceInfo& info,
                                    const hid::OpenError& error) {
  std::string text = std::string(device.name) + " (" + device.chip + " at " + info.path +
                     ") is connected but cannot be opened: " + error.message + ".";
  // Only a permission refusal gets the udev instructions; other open errors end with the error
  // text alone.
  if (error.permissionDenied) {
    text += std::string("\r\nInstall the udev rule that comes with XYLOMET (see README, \"USB "
                        "devices\"), then unplug the ") +
            device.shortName + " and plug it in again.";
  }
  return text;
}

std::string UnopenableEncoderBox(THidDeviceController& hid) {
  static constexpr TStationDevice kBox{"The Quadrel encoder box", "IO-Warrior 24", "box"};
  for (const hid::DeviceInfo& info : hid.Devices()) {
    if (info.vendorId != kIowVendorId || info.productId != kIowProductId24 ||
        info.inputReportLength != kIow24IoReportSize) {
      continue;
    }
    hid::OpenError error;
    // The first listed match that cannot be opened gives the message; matches that do open are
    // passed over.
    if (!hid.CanOpen(info, error)) return UnopenableDeviceMessage(kBox, info, error);
  }
  return {};
}
