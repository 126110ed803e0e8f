#pragma once
// The motor side of the simulated station: the Velmor controller wired to an IO-Warrior 40 that
// sits on the simulated HID bus, and the three axes it drives. A drive thread runs the step
// generators in real time; channel 0's steps move the measuring stage through `moveStage`,
// channels 1 and 2 move axes whose positions the simulator window shows.
//
// Given the table's shared state, the rig publishes the channels there at every tick of the drive
// and at every line change for the simulator window, logs each channel starting and stopping as
// a bus event, and follows the controller's USB cable as the window plugs it in or pulls it.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/hid_iowarrior40.h"
#include "sim/simulated_hid_bus.h"
#include "sim/velmor_controller.h"

class SharedTableState;

class SimulatedMotorRig {
 public:
  static constexpr double kStepsPerMm = 200.0;  // lead screw and stepping of every axis
  static constexpr auto kDriveTick = std::chrono::milliseconds(1);

  // `moveStage` receives channel 0's travel in millimetres, on the drive thread. `state`, when
  // given, must outlive the rig.
  explicit SimulatedMotorRig(std::function<void(double mm)> moveStage,
                             SharedTableState* state = nullptr);
  ~SimulatedMotorRig();
  SimulatedMotorRig(const SimulatedMotorRig&) = delete;
  SimulatedMotorRig& operator=(const SimulatedMotorRig&) = delete;

  // The controller's USB cable.
  void PlugIn() { SetCable(true); }
  void Unplug() { SetCable(false); }
  bool PluggedIn() const { return chip_.PluggedIn(); }

  SimulatedHidBus& Bus() { return bus_; }
  HidIoWarrior40& Chip() { return chip_; }
  SimulatedVelmorController& Controller() { return controller_; }
  // Travel of an axis from its start, in millimetres.
  double AxisPositionMm(int channel);

 private:
  void Drive();
  void SetCable(bool plugged);
  void FollowCable();              // the cable the window asks for, on the drive thread
  void ApplyCable(bool plugged);  // under cableMutex_
  // Called under the chip's lock from its line listener: takes no lock of the chip.
  void PublishChannels();

  SimulatedHidBus bus_;
  SimulatedVelmorController controller_;
  HidIoWarrior40 chip_;
  std::function<void(double)> moveStage_;
  SharedTableState* state_;
  std::mutex cableMutex_;
  std::mutex publishMutex_;         // the drive and the chip's writer both publish
  std::array<bool, 3> running_{};  // as last published
  std::atomic<bool> stop_{false};
  std::thread drive_;
};
