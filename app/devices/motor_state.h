#pragma once
// The program-wide motor flags and speeds that the keys, the keypad, the motor panel and the
// controller update share. Index = motor channel 0..2.
#include <array>

// The motions that keys and keypad start: motion state 1..6 moves one channel in one direction.
struct TMotion {
  int state;
  int channel;
  bool direction;  // MotorDirection of the channel while it runs
};
inline constexpr std::array<TMotion, 6> kMotions{{
    {1, 0, true}, {2, 0, false}, {3, 1, true}, {4, 1, false}, {5, 2, true}, {6, 2, false}}};

struct TMotorState {
  std::array<bool, 3> MotorPower{};      // channel switched on
  std::array<bool, 3> MotorDirection{};  // direction line
  std::array<bool, 3> MotorRun{};        // channel driven by a held key or keypad button
  int MotionState = 0;                   // 0 none, 1..6 the key or keypad motion
  int Speed0 = 240;
  int Speed1 = 240;
  int Speed2 = 240;
  int MaxSpeed = 254;

  // Clears power, direction and run of one channel.
  void StopChannel(int channel) {
    MotorPower[channel] = MotorDirection[channel] = MotorRun[channel] = false;
  }
  // Starts motion `state` (1..6): its channel runs in its direction.
  void StartMotion(int state) {
    const TMotion& m = kMotions[state - 1];
    MotionState = state;
    MotorRun[m.channel] = true;
    MotorDirection[m.channel] = m.direction;
  }
  int& Speed(int channel) { return channel == 0 ? Speed0 : channel == 1 ? Speed1 : Speed2; }
};
