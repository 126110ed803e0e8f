#pragma once
// The two generations of the Quadrel box as devices on the simulated bus.
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "sim/quadrel_box.h"
#include "sim/traffic_log.h"
#include "sim/usb_bus.h"

// Version 3: an IO-Warrior 24 (product ID 0x1501). Pipe 0 takes 3-byte reports (report ID 0,
// port 0, port 1); pipe 1 takes the 8-byte special-mode report 0xFF and answers with the pin
// state (byte 1 port 0, byte 2 port 1). The trigger input is port 1's bit 7.
class SimulatedQuadrelV3Box final : public SimulatedIoWarrior {
 public:
  SimulatedQuadrelV3Box(SimulatedMeasuringTable& table, std::string serialHex);
  ~SimulatedQuadrelV3Box() override;

  uint32_t Write(uint32_t pipe, const uint8_t* data, uint32_t length) override;
  uint32_t Read(uint32_t pipe, uint8_t* data, uint32_t length) override;

  SimulatedQuadrelBox& Circuit() { return circuit_; }
  TrafficLog& Traffic() { return traffic_; }

 private:
  SimulatedQuadrelBox circuit_;
  TrafficLog traffic_;
  std::mutex mutex_;
  std::deque<std::array<uint8_t, 8>> replies_;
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
