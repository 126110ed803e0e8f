#pragma once
// The program-wide motor flags and speeds that the keys, the keypad, the motor panel and the
// controller update share. Index = motor channel 0..2.
#include <array>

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
};
