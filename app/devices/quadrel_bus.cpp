#include "quadrel_bus.h"

#include "io_library.h"
#include "legacyusb/legacy_usb_driver.h"
#include "legacyusb/quadrel_legacy_protocol.h"
#include "settling_wait.h"

namespace {
// Port 1 levels of a write strobe: idle, WR low, idle again.
constexpr uint8_t kLegacyControlStrobe[3] = {13, 12, 13};
constexpr uint8_t kLegacyDataStrobe[3] = {9, 8, 9};
constexpr uint8_t kV3ControlStrobe[3] = {0x0F, 0x0E, 0x0F};
constexpr uint8_t kV3DataStrobe[3] = {0x0B, 0x0A, 0x0B};
constexpr uint8_t kLegacyTriggerBit = 0x02;
constexpr uint8_t kV3TriggerBit = 0x80;
}  // namespace

TQuadrelBus::TQuadrelBus(const TIowKitEntryPoints& io, LegacyUsbDriver& legacy,
                         const std::atomic<int>& waitStateMs)
    : io_(io), legacy_(legacy), waitStateMs_(waitStateMs) {}

void TQuadrelBus::SetDevice(TQuadrelDeviceType type, IOWKIT_HANDLE iowHandle) {
  type_ = type;
  iow_ = iowHandle;
}

bool TQuadrelBus::ProbeLegacyBox() {
  const LegacyUsbHandle handle = legacy_.Open(quadrel_legacy::kDevicePath);
  if (handle == kInvalidLegacyUsbHandle) return false;
  legacy_.Close(handle);
  return true;
}

void TQuadrelBus::WriteIowPorts(uint8_t port0, uint8_t port1) {
  const char report[kIow24IoReportSize] = {0, static_cast<char>(port0), static_cast<char>(port1)};
  if (io_.IowKitWrite) io_.IowKitWrite(iow_, kIowPipeIoPins, report, sizeof report);
}

uint16_t TQuadrelBus::ReadIowPins() {
  const char request[kIow24SpecialReportSize] = {static_cast<char>(kIowSpecialReadPins)};
  if (io_.IowKitWrite) io_.IowKitWrite(iow_, kIowPipeSpecialMode, request, sizeof request);
  if (io_.IowKitRead) io_.IowKitRead(iow_, kIowPipeSpecialMode, iowReply_.data(), kIow24SpecialReportSize);
  return static_cast<uint16_t>(static_cast<uint8_t>(iowReply_[1]) +
                               256 * static_cast<uint8_t>(iowReply_[2]));
}

void TQuadrelBus::LegacyAccess(uint8_t command, uint8_t port, uint8_t value) {
  legacyRequest_ = {command, port, value};
  const LegacyUsbHandle handle = legacy_.Open(quadrel_legacy::kDevicePath);
  if (handle == kInvalidLegacyUsbHandle) return;
  legacy_.DeviceIoControl(handle, quadrel_legacy::kControlCode, legacyRequest_.data(),
                          legacyRequest_.size(), legacyReply_.data(), legacyReply_.size());
  legacy_.Close(handle);
}

void TQuadrelBus::WriteLegacyPort(uint8_t port, uint8_t value) {
  LegacyAccess(quadrel_legacy::kWritePort, port, value);
}

uint8_t TQuadrelBus::ReadLegacyPort(uint8_t port) {
  LegacyAccess(quadrel_legacy::kReadPort, port, 0);
  return legacyReply_[1];
}

void TQuadrelBus::WriteControl(uint8_t word) {
  if (type_ == kLegacyQuadrel) {
    WriteLegacyPort(0, word);
    for (uint8_t lines : kLegacyControlStrobe) WriteLegacyPort(1, lines);
  } else if (type_ == kQuadrelV3) {
    for (uint8_t lines : kV3ControlStrobe) WriteIowPorts(word, lines);
    SettlingWait(waitStateMs_);
  }
}

void TQuadrelBus::WriteData(uint8_t byte) {
  if (type_ == kLegacyQuadrel) {
    WriteLegacyPort(0, byte);
    for (uint8_t lines : kLegacyDataStrobe) WriteLegacyPort(1, lines);
  } else if (type_ == kQuadrelV3) {
    for (uint8_t lines : kV3DataStrobe) WriteIowPorts(byte, lines);
    SettlingWait(waitStateMs_);
  }
}

void TQuadrelBus::InitializeCounter(uint8_t quadMode) {
  for (uint8_t word : {uint8_t{0x20}, uint8_t{0x68}, uint8_t{0xA0}, uint8_t(0xC0 + quadMode)})
    WriteControl(word);
  Preset(kZeroCount);
}

void TQuadrelBus::Preset(uint32_t count) {
  WriteControl(0x01);
  WriteData(static_cast<uint8_t>(count % 256));
  WriteData(static_cast<uint8_t>((count % 65536) / 256));
  WriteData(static_cast<uint8_t>(count / 65536));
  WriteControl(0x08);
}

void TQuadrelBus::ReadCount(TDatagram& datagram) {
  if (type_ == kLegacyQuadrel)
    ReadCountLegacy(datagram);
  else if (type_ == kQuadrelV3)
    ReadCountV3(datagram);
}

void TQuadrelBus::ReadCountLegacy(TDatagram& d) {
  WriteControl(0x02);  // counter -> output latch
  WriteControl(0x01);  // byte pointer to the low byte
  WriteLegacyPort(1, 5);
  uint8_t* bytes[3] = {&d.RAW_A, &d.RAW_B, &d.RAW_C};
  for (uint8_t* byte : bytes) {
    WriteLegacyPort(1, 1);  // RD low with C/D low: the chip drives the latch byte
    *byte = ReadLegacyPort(0);
    WriteLegacyPort(1, 9);  // RD high: the pointer moves on
  }
  d.RawValue = d.RAW_A + 256 * d.RAW_B + 65536 * d.RAW_C;
  d.Trigger = (ReadLegacyPort(1) & kLegacyTriggerBit) != 0;
}

void TQuadrelBus::ReadCountV3(TDatagram& d) {
  WriteControl(0x03);  // latch and pointer reset in one word
  SettlingWait(waitStateMs_);
  uint8_t* bytes[3] = {&d.RAW_A, &d.RAW_B, &d.RAW_C};
  uint8_t triggerPort = 0;
  for (int i = 0; i < 3; ++i) {
    WriteIowPorts(0xFF, 0x09);  // port 0 high so the chip can pull it; RD high
    WriteIowPorts(0xFF, 0x01);  // RD low
    const uint16_t first = ReadIowPins();
    const uint16_t second = ReadIowPins();
    ReadIowPins();
    *bytes[i] = static_cast<uint8_t>(second & 0xFF);
    if (i == 2) triggerPort = static_cast<uint8_t>(first >> 8);
  }
  d.RawValue = d.RAW_A + 256 * d.RAW_B + 65536 * d.RAW_C;
  // A count of 0 comes from a box that did not answer; keep the last trigger state then.
  if (d.RawValue != 0) d.Trigger = (triggerPort & kV3TriggerBit) != 0;
}
