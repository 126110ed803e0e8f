#pragma once
// The Velmor controller's three-channel speed generator as its 8-bit bus sees it: a programmable
// divider per channel and a control register. Each channel divides the generator clock by its
// 16-bit count (0 stands for 65536); the quotient is the channel's step rate.
//
// Bus lines on the IO-Warrior's port 0: bits 7-6 the address (channels 0-2, 3 the control
// register), bit 5 the active-low write strobe, bit 4 the chip select. A byte on port 1 is taken
// on the rising edge of the strobe while the chip is selected. A control word selects a channel
// (bits 7-6), how its count is loaded (bits 5-4: 1 low byte, 2 high byte, 3 low then high) and
// stops that channel until its count is complete; the mode bits below are not modelled (the
// controller always divides). A channel that never received a control word ignores data.
#include <array>
#include <cstdint>

class SpeedGenerator {
 public:
  static constexpr double kClockHz = 1'000'000.0;

  // One state of the bus lines; returns true when it wrote a byte into the generator.
  bool OnBus(uint8_t port0, uint8_t port1);

  // Steps per second of `channel`; 0 while it is stopped or not programmed.
  double StepRate(int channel) const;
  // The divider count of `channel` (0 when none is loaded); 65536 stands for a loaded 0.
  uint32_t Count(int channel) const { return channels_[channel].count; }

 private:
  struct Channel {
    uint8_t loadMode = 0;  // 0: no control word yet
    bool highNext = false;
    uint8_t low = 0;
    uint32_t count = 0;
  };
  void Write(int address, uint8_t data);

  std::array<Channel, 3> channels_{};
  uint8_t lastPort0_ = 0xFF;
};
