#pragma once
// The Quadrel box's circuit: the counter chip on two 8-bit ports. Port 0 is the chip's data
// bus; port 1 carries WR (bit 0), C/D (bit 2), RD (bit 3) and the trigger input on the bit the
// box generation reports it. Port electronics differ between the generations:
//   - quasi-bidirectional (IO-Warrior): a pin reads low when either side pulls it low, so port 0
//     must be written 0xFF before the chip's byte can be read;
//   - tristate (legacy box): while the chip drives the bus, port 0 reads the chip's byte.
// A floating bus (chip not answering) reads 0xFF through the pull-ups.
// The box logs its latches, preset loads and trigger sightings in the table's bus event log.
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/counter_chip.h"
#include "sim/measuring_table.h"

enum class PortElectronics { QuasiBidirectional, Tristate };

class SimulatedQuadrelBox {
 public:
  SimulatedQuadrelBox(SimulatedMeasuringTable& table, PortElectronics electronics,
                      uint8_t triggerMask);
  ~SimulatedQuadrelBox();
  SimulatedQuadrelBox(const SimulatedQuadrelBox&) = delete;
  SimulatedQuadrelBox& operator=(const SimulatedQuadrelBox&) = delete;

  void WritePorts(uint8_t port0, uint8_t port1);
  void WritePort(int port, uint8_t value);
  // Pin levels of port 0 and port 1.
  std::pair<uint8_t, uint8_t> ReadPins();

  void SetBusFloating(bool floating);
  // A copy of the chip's state, for inspection.
  CounterChip Chip() const;
  void ForceCounter(uint32_t count);

 private:
  void ApplyLocked();

  SimulatedMeasuringTable& table_;
  const PortElectronics electronics_;
  const uint8_t triggerMask_;
  CounterChip chip_;
  uint8_t port0_ = 0xFF;
  uint8_t port1_ = 0xFF;
  bool floating_ = false;
  bool triggerLogged_ = false;  // since the last latch
};
