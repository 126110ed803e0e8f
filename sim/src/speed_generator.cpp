/*
 * Models a programmable interval counter on the box's bus as a step-rate source. A write happens
 * on a rising strobe while chip select is high, with the register address in port 0's top two bits
 * and the data on port 1. The control register sets a channel's load mode; count writes then load
 * its divisor, and StepRate divides the clock by it.
 */
#include "sim/speed_generator.h"

namespace {
constexpr uint8_t kStrobe = 0x20;
constexpr uint8_t kChipSelect = 0x10;
constexpr int kControlRegister = 3;
enum LoadMode : uint8_t { kLow = 1, kHigh = 2, kLowThenHigh = 3 };
}  // namespace

bool SpeedGenerator::OnBus(uint8_t port0, uint8_t port1) {
  // Chip select must be high both before the strobe edge and at it.
  const bool selected = (port0 & kChipSelect) && (lastPort0_ & kChipSelect);
  const bool risingStrobe = !(lastPort0_ & kStrobe) && (port0 & kStrobe);
  lastPort0_ = port0;
  if (!selected || !risingStrobe) return false;
  Write(port0 >> 6, port1);
  return true;
}

void SpeedGenerator::Write(int address, uint8_t data) {
  if (address == kControlRegister) {
    const int target = data >> 6;
    const uint8_t mode = (data >> 4) & 3;
    // Writes with target 3 or mode 0 do not change any channel.
    if (target == kControlRegister || mode == 0) return;  // read-back and latch commands
    Channel& c = channels_[target];
    c.loadMode = mode;
    c.highNext = mode == kHigh;
    c.count = 0;  // stopped until the new count is complete
    return;
  }
  Channel& c = channels_[address];
  // A count of 0 stands for 65536, the largest divisor.
  auto load = [&c](uint32_t count) { c.count = count == 0 ? 65536u : count; };
  switch (c.loadMode) {
    case kLow: load(data); break;
    case kHigh: load(static_cast<uint32_t>(data) << 8); break;
    case kLowThenHigh:
      if (!c.highNext) {
        c.low = data;
        c.highNext = true;
      } else {
        // The low byte comes first, then the high byte: 0x34 followed by 0x12 loads 0x1234, which
        // is 4660.
        load(static_cast<uint32_t>(data) << 8 | c.low);
        c.highNext = false;
      }
      break;
    default: break;  // not programmed
  }
}

double SpeedGenerator::StepRate(int channel) const {
  const uint32_t count = channels_[channel].count;
  return count == 0 ? 0.0 : kClockHz / count;
}
