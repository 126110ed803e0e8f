#pragma once
// A device of the station that the system lists but does not let the program open (on Linux a
// hidraw node that a normal user may not open until the udev rule is installed): the message
// that names the device, where it is and the fix, instead of the device looking absent.
#include <cstdint>
#include <string>

#include "hid/hid_layer.h"

class THidDeviceController;

struct TStationDevice {
  const char* name;       // "The Velmor motor controller"
  const char* chip;       // "IO-Warrior 40"
  const char* shortName;  // "controller", as in "unplug the controller"
};

std::string UnopenableDeviceMessage(const TStationDevice& device, const hid::DeviceInfo& info,
                                    const hid::OpenError& error);

// The encoder box's IO-Warrior 24 (its pin interface) when it is listed but cannot be opened:
// the message for the user, empty when there is no such box or it opens.
std::string UnopenableEncoderBox(THidDeviceController& hid);
