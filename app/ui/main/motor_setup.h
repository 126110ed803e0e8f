#pragma once
// The motor side of the program as main creates it once: the HID layer's backend (the kernel's
// hidraw devices, or the simulated station's HID bus), the HID device controller and the motor
// controller component on it. In simulation mode the station's Velmor controller is plugged in
// unless the program was started without it. Only the backend differs between the modes.
#include <memory>

class SimulatedMotorRig;
class SimulatedStation;
class THidDeviceController;
class TVelmorController;

class TMotorSetup {
 public:
  // `station`: the simulated station, null with real hardware. `withController`: in simulation
  // mode, whether the simulated controller is plugged in at start.
  TMotorSetup(SimulatedStation* station, bool withController);
  ~TMotorSetup();

  THidDeviceController& Hid() { return *hid_; }
  TVelmorController& Velmor() { return *velmor_; }
  // The simulated motor side, null with real hardware.
  SimulatedMotorRig* Rig() { return rig_.get(); }

 private:
  std::unique_ptr<SimulatedMotorRig> rig_;
  std::unique_ptr<THidDeviceController> hid_;
  std::unique_ptr<TVelmorController> velmor_;  // last: releases its device first
};
