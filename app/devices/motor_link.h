#pragma once
// What the main window needs of the motor controller: whether one is connected, its speed
// programming, its reset (speed generator programming) and the update that sends the flags. The
// HID controller component implements it; without a controller every operation is skipped.
struct TMotorState;

class MotorControllerLink {
 public:
  virtual ~MotorControllerLink() = default;
  virtual bool Present() const = 0;
  // Programs one channel's speed (0..255) into the speed generator.
  virtual void SetSpeed(int channel, int speed) = 0;
  // Programs the speed generator after the flags were cleared (the tail of "Panic/Reset"),
  // ending with an update from `state`.
  virtual void ResetSpeedGenerator(const TMotorState& state) = 0;
  // Sends the power, direction and run lines built from the flags.
  virtual void SetController(const TMotorState& state) = 0;
  // Every 100 ms: alternates the keep-alive line of a channel that a key or button drives.
  virtual void MotionTimer(const TMotorState& state) = 0;
};
