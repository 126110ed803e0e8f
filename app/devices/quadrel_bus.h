#pragma once
// The Quadrel box's counter chip as the component drives it: the bus primitives of both box
// generations and the initialisation, preset and count-read sequences built from them.
// Port 1 lines: bit 0 WR (pulsed low to write), bit 2 C/D (1 control word, 0 data byte),
// bit 3 RD (low while a byte is read); the trigger input is bit 1 (legacy box) or bit 7
// (version-3 box).
#include <array>
#include <atomic>
#include <cstdint>

#include "iowarrior/io_library_api.h"

class LegacyUsbDriver;
struct TIowKitEntryPoints;

enum TQuadrelDeviceType : int32_t { kNoQuadrel = 0, kLegacyQuadrel = 2, kQuadrelV3 = 3 };

// The result of one count read.
struct TDatagram {
  int32_t RawValue = 0;
  uint8_t RAW_A = 0;
  uint8_t RAW_B = 0;
  uint8_t RAW_C = 0;
  bool Trigger = false;
};

class TQuadrelBus {
 public:
  static constexpr uint32_t kZeroCount = 0x7F0000;

  TQuadrelBus(const TIowKitEntryPoints& io, LegacyUsbDriver& legacy,
              const std::atomic<int>& waitStateMs);

  void SetDevice(TQuadrelDeviceType type, IOWKIT_HANDLE iowHandle);
  TQuadrelDeviceType DeviceType() const { return type_; }
  IOWKIT_HANDLE IowHandle() const { return iow_; }

  // True when the legacy driver's device path opens (the probe of detection).
  bool ProbeLegacyBox();

  void WriteControl(uint8_t word);
  void WriteData(uint8_t byte);

  // Control words 0x20, 0x68, 0xA0, 0xC0 + mode, then the preset of the zero count.
  void InitializeCounter(uint8_t quadMode);
  // Control word 0x01, the three bytes low first, control word 0x08.
  void Preset(uint32_t count);
  // Latches and reads the count and the trigger into `datagram`; with no box nothing changes.
  void ReadCount(TDatagram& datagram);

 private:
  // Version-3 box.
  void WriteIowPorts(uint8_t port0, uint8_t port1);
  uint16_t ReadIowPins();
  void IowStrobe(uint8_t value, uint8_t lineHigh);
  void ReadCountV3(TDatagram& datagram);
  // Legacy box: one driver open, request and close per port access.
  void LegacyAccess(uint8_t command, uint8_t port, uint8_t value);
  void WriteLegacyPort(uint8_t port, uint8_t value) ;
  uint8_t ReadLegacyPort(uint8_t port);
  void ReadCountLegacy(TDatagram& datagram);

  const TIowKitEntryPoints& io_;
  LegacyUsbDriver& legacy_;
  const std::atomic<int>& waitStateMs_;
  TQuadrelDeviceType type_ = kNoQuadrel;
  IOWKIT_HANDLE iow_ = nullptr;
  // Reply buffers keep their last content when a request fails, as the box's answers do.
  std::array<char, kIow24SpecialReportSize> iowReply_{};
  std::array<uint8_t, 3> legacyRequest_{};
  std::array<uint8_t, 3> legacyReply_{};
};
