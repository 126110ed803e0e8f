#pragma once
// The Velmor stepper controller on the 32 lines of an IO-Warrior 40, driven only by the line
// states the chip puts out. Port 0 and port 1 are the speed generator's bus; port 2 carries each
// channel's power (active low) and direction line, port 3 its run line and its keep-alive line.
//
// A channel steps at its generator rate while it is powered, its run line is set and its
// keep-alive line keeps changing: a channel whose keep-alive has not changed for kWatchdog stops
// (switching a channel on and raising run count as a change), so a program that hangs cannot
// leave a motor running. Thread-safe: the chip's writer, the stage drive and the simulator
// window use it at once.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "sim/speed_generator.h"

class SimulatedVelmorController {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough that a busy user-interface thread on a loaded machine, which toggles the line
  // every 100 ms, does not trip it.
  static constexpr auto kWatchdog = std::chrono::milliseconds(1000);

  struct ChannelStatus {
    bool powered = false;
    bool direction = false;  // set: the axis moves towards larger positions
    bool run = false;
    bool running = false;    // stepping now (powered, run, watchdog fed, speed programmed)
    double stepRate = 0;     // programmed steps per second
    int64_t steps = 0;       // position of the axis in steps
  };

  // The lines as the chip drives them from `at` on.
  void SetLines(const std::array<uint8_t, 4>& ports, Clock::time_point at);
  // Runs the step generators up to `now`; returns the steps each axis made since the last call.
  std::array<int64_t, 3> Advance(Clock::time_point now);
  ChannelStatus Channel(int channel, Clock::time_point now = Clock::now());
  // When the axis made its first step after it last started running; empty before that.
  std::optional<Clock::time_point> FirstStepTime(int channel) const;

 private:
  struct Axis {
    bool powered = false, direction = false, run = false, keepAlive = false;
    Clock::time_point lastKick{};
    double phase = 0;  // fraction of the next step
    int64_t steps = 0;
    int64_t reported = 0;  // steps already returned by Advance
    bool awaitingFirstStep = false;
    std::optional<Clock::time_point> firstStep;
  };
  void AdvanceLocked(Clock::time_point now);
  bool Driven(const Axis& axis, int channel) const;

  mutable std::mutex mutex_;
  SpeedGenerator generator_;
  std::array<Axis, 3> axes_{};
  Clock::time_point last_ = Clock::now();
};
