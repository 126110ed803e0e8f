#pragma once
// The program's small HID device layer: enumeration, opening, report writing and reading, and a
// file descriptor that becomes readable when devices come or go. One backend talks to the
// kernel's hidraw devices through hidapi; the simulated station supplies another. Qt-free.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

struct DeviceInfo {
  std::string path;  // unique while the device stays plugged in
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  int interfaceNumber = -1;
  // Report lengths as the HID class reports them: the longest report plus its report-ID byte
  // (which is 0 and still counted for devices without numbered reports).
  uint16_t inputReportLength = 0;
  uint16_t outputReportLength = 0;
  std::string product;
  std::string serial;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual const DeviceInfo& Info() const = 0;
  // Sends one output report; `data[0]` is the report ID. Returns the bytes written, -1 on error.
  virtual int Write(const uint8_t* data, std::size_t length) = 0;
  // Waits up to `timeoutMs` for an input report, as the device delivers it (a report-ID byte
  // only for numbered reports). Returns its length, 0 when none came, -1 when the device is
  // gone or failed.
  virtual int Read(uint8_t* data, std::size_t length, int timeoutMs) = 0;
};

// Why a device that enumerates could not be opened.
struct OpenError {
  bool permissionDenied = false;
  std::string message;  // the system's reason
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::vector<DeviceInfo> Enumerate() = 0;
  virtual std::unique_ptr<Device> Open(const DeviceInfo& info, OpenError& error) = 0;
  // Readable whenever the set of devices may have changed; -1 when the backend cannot tell
  // (the caller then enumerates periodically). DrainChanges empties it and tells whether any
  // of the changes concerns a HID device.
  virtual int ChangeNotificationFd() const = 0;
  virtual bool DrainChanges() = 0;
};

// The kernel's hidraw devices through hidapi; device changes come from inotify on /dev.
std::unique_ptr<Backend> CreateHidrawBackend();

}  // namespace hid
