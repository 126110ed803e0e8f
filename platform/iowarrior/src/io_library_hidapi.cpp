// talmeric_io64.so: the IO-Warrior chip library for Linux over hidapi (hidraw). Each chip shows
// up as two HID interfaces: interface 0 carries the IO pins (pipe 0, unnumbered reports),
// interface 1 the special-mode reports (pipe 1, the first byte is the report ID).
#include <hidapi/hidapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "iowarrior/io_library_api.h"

#define IOWKIT_EXPORT __attribute__((visibility("default")))
IOWKIT_DECLARE_ENTRY_POINTS(IOWKIT_EXPORT)

namespace {

struct Chip {
  std::string serial;
  uint32_t productId = 0;
  uint32_t revision = 0;
  std::string pinsPath, specialPath;
  hid_device* pins = nullptr;
  hid_device* special = nullptr;
  int readTimeoutMs = -1;  // blocking until a timeout is set
  hid_device* Pipe(uint32_t pipe) const {
    return pipe == kIowPipeIoPins ? pins : pipe == kIowPipeSpecialMode ? special : nullptr;
  }
};

struct Library {
  std::mutex mutex;
  std::vector<std::unique_ptr<Chip>> chips;  // in the order handed out, at most 16
};

Library& Lib() {
  static Library library;
  return library;
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

void CloseAll(Library& lib) {
  for (auto& chip : lib.chips) {
    if (chip->pins) hid_close(chip->pins);
    if (chip->special) hid_close(chip->special);
  }
  lib.chips.clear();
}

Chip* ChipOf(IOWKIT_HANDLE handle) {
  std::lock_guard lock(Lib().mutex);
  for (auto& chip : Lib().chips)
    if (chip.get() == handle) return chip.get();
  return nullptr;
}

}  // namespace

IOWKIT_HANDLE IowKitOpenDevice() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  CloseAll(lib);
  if (hid_init() != 0) return nullptr;
  hid_device_info* list = hid_enumerate(kIowVendorId, 0);
  std::vector<std::unique_ptr<Chip>> found;
  for (hid_device_info* info = list; info; info = info->next) {
    const std::string serial = Narrow(info->serial_number);
    auto same = std::find_if(found.begin(), found.end(), [&](const auto& c) {
      return c->serial == serial && c->productId == info->product_id;
    });
    if (same == found.end()) {
      found.push_back(std::make_unique<Chip>());
      same = found.end() - 1;
      (*same)->serial = serial;
      (*same)->productId = info->product_id;
      (*same)->revision = info->release_number;
    }
    (info->interface_number == 1 ? (*same)->specialPath : (*same)->pinsPath) = info->path;
  }
  hid_free_enumeration(list);
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a->pinsPath < b->pinsPath; });
  for (auto& chip : found) {
    if (lib.chips.size() == kIowMaxDevices) break;
    chip->pins = chip->pinsPath.empty() ? nullptr : hid_open_path(chip->pinsPath.c_str());
    chip->special =
        chip->specialPath.empty() ? nullptr : hid_open_path(chip->specialPath.c_str());
    if (chip->pins) lib.chips.push_back(std::move(chip));
    else if (chip->special) hid_close(chip->special);
  }
  return lib.chips.empty() ? nullptr : lib.chips.front().get();
}

void IowKitCloseDevice(IOWKIT_HANDLE) {
  std::lock_guard lock(Lib().mutex);
  CloseAll(Lib());
}

uint32_t IowKitWrite(IOWKIT_HANDLE device, uint32_t pipe, const char* buffer, uint32_t length) {
  Chip* chip = ChipOf(device);
  hid_device* hid = chip ? chip->Pipe(pipe) : nullptr;
  if (!hid || length == 0) return 0;
  const int written = hid_write(hid, reinterpret_cast<const unsigned char*>(buffer), length);
  return written < 0 ? 0 : static_cast<uint32_t>(std::min<int>(written, length));
}

namespace {
uint32_t ReadReport(IOWKIT_HANDLE device, uint32_t pipe, char* buffer, uint32_t length,
                    int timeoutMs) {
  Chip* chip = ChipOf(device);
  hid_device* hid = chip ? chip->Pipe(pipe) : nullptr;
  if (!hid || length == 0) return 0;
  auto* out = reinterpret_cast<unsigned char*>(buffer);
  if (pipe == kIowPipeIoPins) {
    // Unnumbered reports arrive without their report ID; the caller expects it in byte 0.
    out[0] = 0;
    const int got = hid_read_timeout(hid, out + 1, length - 1, timeoutMs);
    return got <= 0 ? 0 : static_cast<uint32_t>(got + 1);
  }
  const int got = hid_read_timeout(hid, out, length, timeoutMs);
  return got <= 0 ? 0 : static_cast<uint32_t>(got);
}
}  // namespace

uint32_t IowKitRead(IOWKIT_HANDLE device, uint32_t pipe, char* buffer, uint32_t length) {
  Chip* chip = ChipOf(device);
  return ReadReport(device, pipe, buffer, length, chip ? chip->readTimeoutMs : 0);
}

uint32_t IowKitReadNonBlocking(IOWKIT_HANDLE device, uint32_t pipe, char* buffer,
                               uint32_t length) {
  return ReadReport(device, pipe, buffer, length, 0);
}

IowBool IowKitReadImmediate(IOWKIT_HANDLE device, uint32_t* value) {
  char report[kIow24IoReportSize + 2] = {};
  const uint32_t got = IowKitReadNonBlocking(device, kIowPipeIoPins, report, sizeof report);
  if (got < 2 || !value) return 0;
  *value = 0;
  std::memcpy(value, report + 1, std::min<uint32_t>(got - 1, sizeof *value));
  return 1;
}

uint32_t IowKitGetNumDevs() {
  std::lock_guard lock(Lib().mutex);
  return static_cast<uint32_t>(Lib().chips.size());
}

IOWKIT_HANDLE IowKitGetDeviceHandle(uint32_t index1Based) {
  std::lock_guard lock(Lib().mutex);
  if (index1Based < 1 || index1Based > Lib().chips.size()) return nullptr;
  return Lib().chips[index1Based - 1].get();
}

IowBool IowKitSetLegacyOpenMode(uint32_t) { return 1; }

uint32_t IowKitGetProductId(IOWKIT_HANDLE device) {
  Chip* chip = ChipOf(device);
  return chip ? chip->productId : 0;
}

uint32_t IowKitGetRevision(IOWKIT_HANDLE device) {
  Chip* chip = ChipOf(device);
  return chip ? chip->revision : 0;
}

void* IowKitGetThreadHandle(IOWKIT_HANDLE) { return nullptr; }

IowBool IowKitGetSerialNumber(IOWKIT_HANDLE device, IowWChar* serial) {
  Chip* chip = ChipOf(device);
  if (!chip || !serial) return 0;
  std::size_t i = 0;
  for (; i < chip->serial.size() && i + 1 < kIowSerialChars; ++i)
    serial[i] = static_cast<IowWChar>(chip->serial[i]);
  serial[i] = 0;
  return 1;
}

IowBool IowKitSetTimeout(IOWKIT_HANDLE device, uint32_t milliseconds) {
  Chip* chip = ChipOf(device);
  if (!chip) return 0;
  chip->readTimeoutMs = static_cast<int>(milliseconds);
  return 1;
}

IowBool IowKitSetWriteTimeout(IOWKIT_HANDLE device, uint32_t) { return ChipOf(device) ? 1 : 0; }

IowBool IowKitCancelIo(IOWKIT_HANDLE, uint32_t) { return 1; }

const char* IowKitVersion() { return "IO-Warrior Kit for Linux (hidapi) 1.0"; }
