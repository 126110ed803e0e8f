// The legacy box's driver on Windows: the device path opened for writing, one DeviceIoControl
// per request, the handle closed again by the caller.
#include <windows.h>

#include "legacyusb/legacy_usb_driver.h"

namespace {

// Carries the Win32 HANDLE inside LegacyUsbHandle through reinterpret_cast, so the handle's bits
// pass through the interface unchanged.
class Win32LegacyUsbDriver final : public LegacyUsbDriver {
 public:
  LegacyUsbHandle Open(const std::string& devicePath) override {
    // Opens with write access and write sharing. OPEN_EXISTING makes a missing device fail instead
    // of creating a file at that path.
    HANDLE h = CreateFileA(devicePath.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? kInvalidLegacyUsbHandle
                                     : reinterpret_cast<LegacyUsbHandle>(h);
  }
  bool DeviceIoControl(LegacyUsbHandle handle, uint32_t controlCode, const uint8_t* request,
                       std::size_t requestSize, uint8_t* reply, std::size_t replySize) override {
    DWORD returned = 0;
    // The request buffer is cast to non-const because the Win32 call takes a plain pointer. The
    // byte count written to returned is not passed on, so callers see only success or failure.
    return ::DeviceIoControl(reinterpret_cast<HANDLE>(handle), controlCode,
                             const_cast<uint8_t*>(request), static_cast<DWORD>(requestSize), reply,
                             static_cast<DWORD>(replySize), &returned, nullptr) != FALSE;
  }
  void Close(LegacyUsbHandle handle) override { CloseHandle(reinterpret_cast<HANDLE>(handle)); }
};

}  // namespace

std::unique_ptr<LegacyUsbDriver> CreateSystemLegacyUsbDriver() {
  return std::make_unique<Win32LegacyUsbDriver>();
}
