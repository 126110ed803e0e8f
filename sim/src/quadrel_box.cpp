/*
 * Models the counter circuit behind a Quadrel box's two 8-bit ports. Port writes drive a
 * CounterChip mounted on the measuring table, and pin reads return what the chip puts on the data
 * bus, merged according to the port electronics, plus the trigger bit. Each port access takes the
 * table's lock. Writes, Chip and ForceCounter first sync the chip to the stage's current encoder
 * edge. Latches, preset loads and the first read of a pressed trigger go to the shared bus event
 * log.
 */
#include "sim/quadrel_box.h"

#include <mutex>

SimulatedQuadrelBox::SimulatedQuadrelBox(SimulatedMeasuringTable& table,
                                         PortElectronics electronics, uint8_t triggerMask)
    : table_(table), electronics_(electronics), triggerMask_(triggerMask) {
  table_.Mount(&chip_);
}

SimulatedQuadrelBox::~SimulatedQuadrelBox() { table_.Unmount(&chip_); }

void SimulatedQuadrelBox::WritePorts(uint8_t port0, uint8_t port1) {
  std::lock_guard lock(table_.Lock());
  table_.SyncChipsLocked();
  port0_ = port0;
  port1_ = port1;
  ApplyLocked();
}

void SimulatedQuadrelBox::WritePort(int port, uint8_t value) {
  std::lock_guard lock(table_.Lock());
  table_.SyncChipsLocked();
  (port == 0 ? port0_ : port1_) = value;
  ApplyLocked();
}

void SimulatedQuadrelBox::ApplyLocked() {
  const uint64_t latches = chip_.Latches(), loads = chip_.PresetLoads();
  // Port 1 bits 0x01, 0x04 and 0x08 are the chip's control lines; ReadPins also treats 0x08 low as
  // the host reading the bus.
  chip_.SetBusLines(port0_, port1_ & 0x01, port1_ & 0x04, port1_ & 0x08);
  if (chip_.Latches() != latches) {
    table_.State().LogBusEvent('L');
    // A new latch re-arms the trigger log, so the next read that sees the trigger pressed logs 'T'
    // again.
    triggerLogged_ = false;
  }
  if (chip_.PresetLoads() != loads) table_.State().LogBusEvent('P');
}

std::pair<uint8_t, uint8_t> SimulatedQuadrelBox::ReadPins() {
  std::lock_guard lock(table_.Lock());
  const std::optional<uint8_t> driven =
      floating_ ? std::optional<uint8_t>{} : chip_.DrivenData();
  const bool reading = (port1_ & 0x08) == 0;
  uint8_t bus = 0xFF;  // pull-ups
  if (driven) bus = *driven;
  uint8_t port0 = 0;
  // Quasi-bidirectional pins can only be pulled low, so the result is the written value ANDed with
  // the bus; for example, 0xFF written with 0x3C on the bus reads 0x3C. Tristate pins show the bus
  // only while reading.
  if (electronics_ == PortElectronics::QuasiBidirectional)
    port0 = port0_ & bus;
  else
    port0 = reading ? bus : port0_;
  const bool pressed = table_.TriggerPressed();
  if (pressed && !triggerLogged_) {
    table_.State().LogBusEvent('T');
    triggerLogged_ = true;
  }
  const uint8_t trigger = pressed ? triggerMask_ : 0;
  // The trigger bits replace whatever the host wrote to port 1 at those positions.
  const uint8_t port1 = static_cast<uint8_t>((port1_ & ~triggerMask_) | trigger);
  return {port0, port1};
}

void SimulatedQuadrelBox::SetBusFloating(bool floating) {
  std::lock_guard lock(table_.Lock());
  floating_ = floating;
}

CounterChip SimulatedQuadrelBox::Chip() const {
  std::lock_guard lock(table_.Lock());
  table_.SyncChipsLocked();
  return chip_;
}

void SimulatedQuadrelBox::ForceCounter(uint32_t count) {
  std::lock_guard lock(table_.Lock());
  table_.SyncChipsLocked();
  chip_.ForceCounter(count);
}
