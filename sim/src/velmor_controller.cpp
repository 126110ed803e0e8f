/*
 * Simulates a three-channel stepper controller driven through four output ports. Ports 0 and 1 go
 * to a step-rate generator, port 2 carries each channel's power-off and direction bits, and port 3
 * its run and keep-alive bits. SetLines, Advance and Channel each first advance the model to their
 * time under the lock, so steps always accrue under the lines set before that time.
 */
#include "sim/velmor_controller.h"

#include <algorithm>
#include <cmath>

namespace {

struct ChannelLines {
  uint8_t powerOffBit, directionBit;  // port 2
  uint8_t runBit, keepAliveBit;       // port 3
};
// Bit positions per channel, in field order; channel 0 reads power-off from port 2 bit 4 and run
// from port 3 bit 4.
constexpr std::array<ChannelLines, 3> kLines{{{4, 5, 4, 1}, {2, 3, 5, 0}, {0, 1, 6, 3}}};

bool Bit(uint8_t port, uint8_t bit) { return (port >> bit) & 1; }

}  // namespace

bool SimulatedVelmorController::Driven(const Axis& axis, int channel) const {
  return axis.powered && axis.run && generator_.StepRate(channel) > 0;
}

void SimulatedVelmorController::AdvanceLocked(Clock::time_point now) {
  if (now <= last_) return;
  for (int ch = 0; ch < 3; ++ch) {
    Axis& axis = axes_[ch];
    if (!Driven(axis, ch)) {
      axis.phase = 0;
      continue;
    }
    // Motion stops at the watchdog deadline after the last kick, so steps accrue only up to the
    // earlier of now and that deadline.
    const Clock::time_point end = std::min(now, axis.lastKick + kWatchdog);
    if (end <= last_) {
      axis.phase = 0;  // the watchdog stopped it; it starts afresh when fed again
      continue;
    }
    const double rate = generator_.StepRate(ch);
    const double before = axis.phase;
    // Fractional steps carry over in phase: at 1000 steps/s, 2.5 ms from phase 0 gives 2.5, so 2
    // whole steps are counted and 0.5 remains.
    axis.phase += rate * std::chrono::duration<double>(end - last_).count();
    const double whole = std::floor(axis.phase);
    axis.phase -= whole;
    if (whole >= 1 && axis.awaitingFirstStep) {
      axis.awaitingFirstStep = false;
      // The step fell where phase crossed 1: from phase 0 at 1000 steps/s that is 1 ms after
      // last_.
      axis.firstStep = last_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>((1.0 - before) / rate));
    }
    axis.steps += axis.direction ? static_cast<int64_t>(whole) : -static_cast<int64_t>(whole);
  }
  last_ = now;
}

void SimulatedVelmorController::SetLines(const std::array<uint8_t, 4>& ports, Clock::time_point at) {
  std::lock_guard lock(mutex_);
  at = std::max(at, last_);  // the stage drive may have advanced a moment past the write's stamp
  AdvanceLocked(at);
  std::array<bool, 3> wasDriven{};
  for (int ch = 0; ch < 3; ++ch) wasDriven[ch] = Driven(axes_[ch], ch);
  generator_.OnBus(ports[0], ports[1]);
  for (int ch = 0; ch < 3; ++ch) {
    Axis& axis = axes_[ch];
    const ChannelLines& l = kLines[ch];
    const bool powered = !Bit(ports[2], l.powerOffBit);
    const bool run = Bit(ports[3], l.runBit);
    const bool keepAlive = Bit(ports[3], l.keepAliveBit);
    // A keep-alive toggle or a rising edge on run or power feeds the watchdog.
    if (keepAlive != axis.keepAlive || (run && !axis.run) || (powered && !axis.powered)) {
      axis.lastKick = at;
    }
    axis.powered = powered;
    axis.direction = Bit(ports[2], l.directionBit);
    axis.run = run;
    axis.keepAlive = keepAlive;
    // A channel that has just begun driving starts from phase 0 and records its first step anew.
    if (Driven(axis, ch) && !wasDriven[ch]) {
      axis.awaitingFirstStep = true;
      axis.firstStep.reset();
      axis.phase = 0;
    }
  }
}

std::array<int64_t, 3> SimulatedVelmorController::Advance(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  AdvanceLocked(now);
  std::array<int64_t, 3> moved{};
  for (int ch = 0; ch < 3; ++ch) {
    moved[ch] = axes_[ch].steps - axes_[ch].reported;
    axes_[ch].reported = axes_[ch].steps;
  }
  return moved;
}

SimulatedVelmorController::ChannelStatus SimulatedVelmorController::Channel(int channel,
                                                                            Clock::time_point now) {
  std::lock_guard lock(mutex_);
  AdvanceLocked(now);
  const Axis& axis = axes_[channel];
  ChannelStatus status;
  status.powered = axis.powered;
  status.direction = axis.direction;
  status.run = axis.run;
  status.stepRate = generator_.StepRate(channel);
  status.running = Driven(axis, channel) && now - axis.lastKick <= kWatchdog;
  status.steps = axis.steps;
  return status;
}

std::optional<SimulatedVelmorController::Clock::time_point> SimulatedVelmorController::FirstStepTime(
    int channel) const {
  std::lock_guard lock(mutex_);
  return axes_[channel].firstStep;
}
