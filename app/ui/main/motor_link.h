#pragma once
// What the main window needs of the motor controller: whether one is connected, its reset
// (speed generator programming) and the update that sends the flags. The HID controller
// implements it; without one (nullptr) every operation is skipped, as with no device plugged in.
struct TMotorState;

class MotorControllerLink {
 public:
  virtual ~MotorControllerLink() = default;
  virtual bool Present() const = 0;
  // Programs the speed generator after the flags were cleared (the tail of "Panic/Reset").
  virtual void ResetSpeedGenerator() = 0;
  // Sends the power, direction and run lines built from the flags.
  virtual void SetController(const TMotorState& state) = 0;
  // Every 100 ms: alternates the keep-alive line of a channel that a key or button drives.
  virtual void MotionTimer(const TMotorState& state) = 0;
};
