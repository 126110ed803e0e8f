#pragma once
// An IO-Warrior 40 in HID mode on the simulated HID bus: 32 open-drain lines in four ports. Its
// pin interface (interface 0) takes 5-byte output reports (report ID 0, ports 0-3) that set the
// lines, and sends a 5-byte input report with the pin states whenever they change; its
// special-mode interface (interface 1, 8-byte reports) is present but has no functions here.
// Every output report is logged with the time it arrived, so tests see the bytes and the waits.
// On plug-in the chip powers up with every line high.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sim/simulated_hid_bus.h"

class HidIoWarrior40 {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr uint16_t kVendorId = 0x07C0;
  static constexpr uint16_t kProductId = 0x1500;
  using Ports = std::array<uint8_t, 4>;

  struct TimedReport {
    Clock::time_point at;
    std::array<uint8_t, 5> bytes;
  };

  explicit HidIoWarrior40(std::string serial = "0000D1E4");
  ~HidIoWarrior40();
  HidIoWarrior40(const HidIoWarrior40&) = delete;
  HidIoWarrior40& operator=(const HidIoWarrior40&) = delete;

  // What is wired to the lines; called with every line state the chip puts out (also the
  // all-high state at power-up), on the writer's thread.
  void SetLineListener(std::function<void(const Ports&, Clock::time_point)> listener);

  void PlugInto(SimulatedHidBus& bus);
  void Unplug();
  bool PluggedIn() const;

  Ports Lines() const;
  std::vector<TimedReport> TakeReports();

 private:
  class PinInterface;
  class SpecialInterface;
  int WriteReport(const uint8_t* data, std::size_t length);
  int ReadReport(uint8_t* data, std::size_t length, int timeoutMs);

  const std::string serial_;
  mutable std::mutex mutex_;
  std::condition_variable inputReady_;
  Ports lines_{0xFF, 0xFF, 0xFF, 0xFF};
  std::deque<Ports> inputReports_;
  std::vector<TimedReport> log_;
  std::function<void(const Ports&, Clock::time_point)> listener_;
  SimulatedHidBus* bus_ = nullptr;
  int busNumber_ = 0;
  std::unique_ptr<SimulatedHidInterface> pins_;
  std::unique_ptr<SimulatedHidInterface> special_;
};
