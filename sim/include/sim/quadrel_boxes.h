#pragma once
// The two generations of the Quadrel box as devices on the simulated bus.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "sim/quadrel_box.h"
#include "sim/traffic_log.h"
#include "sim/usb_bus.h"

// Version 3: an IO-Warrior 24 (product ID 0x1501). Pipe 0 takes 3-byte reports (report ID 0,
// port 0, port 1); pipe 1 takes the 8-byte special-mode report 0xFF and answers with the pin
// state (byte 1 port 0, byte 2 port 1). The trigger input is port 1's bit 7.
//
// The chip is slow to show what a port report changed: the first pin state asked for after a
// report still shows the pins as they were before it (port 1 and the trigger included); later
// ones show the pins as they are. Each report also takes its time on the bus: port reports are
// queued and sent one after another, and a pin-state reply comes once the reports before it
// and its own exchange have passed.
class SimulatedQuadrelV3Box final : public SimulatedIoWarrior {
 public:
  static constexpr std::chrono::microseconds kReportTime{250};    // a port report
  static constexpr std::chrono::microseconds kPinStateTime{500};  // a pin-state reply

  SimulatedQuadrelV3Box(SimulatedMeasuringTable& table, std::string serialHex);
  ~SimulatedQuadrelV3Box() override;

  uint32_t Write(uint32_t pipe, const uint8_t* data, uint32_t length) override;
  uint32_t Read(uint32_t pipe, uint8_t* data, uint32_t length) override;
  std::chrono::microseconds BusWait(uint32_t pipe, bool read) override;
  // Off: reports take no bus time (benchmarks of the program's own cost).
  void SetBusTiming(bool on) { busTiming_ = on; }

  SimulatedQuadrelBox& Circuit() { return circuit_; }
  TrafficLog& Traffic() { return traffic_; }

 private:
  SimulatedQuadrelBox circuit_;
  TrafficLog traffic_;
  std::mutex mutex_;
  std::deque<std::array<uint8_t, 8>> replies_;
  // The pins before the last port report, shown by the next pin-state request.
  std::optional<std::pair<uint8_t, uint8_t>> pinsBeforeReport_;
  std::atomic<bool> busTiming_{true};
  std::chrono::steady_clock::time_point busFreeAt_{};  // under mutex_
};

// The legacy box: one request per port access, [command, port, value]; command 0x14 reads the
// port into reply byte 1, 0x15 writes the value. The trigger input is port 1's bit 1.
class SimulatedLegacyQuadrelBox {
 public:
  explicit SimulatedLegacyQuadrelBox(SimulatedMeasuringTable& table);
  ~SimulatedLegacyQuadrelBox();
  SimulatedLegacyQuadrelBox(const SimulatedLegacyQuadrelBox&) = delete;
  SimulatedLegacyQuadrelBox& operator=(const SimulatedLegacyQuadrelBox&) = delete;

  void PlugIn();
  void Unplug();

  bool Request(const uint8_t* request, std::size_t requestSize, uint8_t* reply,
               std::size_t replySize);

  SimulatedQuadrelBox& Circuit() { return circuit_; }
  TrafficLog& Traffic() { return traffic_; }

 private:
  SimulatedQuadrelBox circuit_;
  TrafficLog traffic_;
  bool plugged_ = false;
};
