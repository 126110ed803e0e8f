#include "app/ui/main/motor_setup.h"

#include "app/devices/hid_device_controller.h"
#include "app/devices/velmor_controller.h"
#include "hid/hid_layer.h"
#include "sim/motor_rig.h"
#include "sim/simulated_station.h"

TMotorSetup::TMotorSetup(SimulatedStation* station, bool withController) {
  std::unique_ptr<hid::Backend> backend;
  if (station != nullptr) {
    SimulatedMeasuringTable& table = station->Table();
    // Channel 0's motor turns the stage's spindle, as the hand crank does; the simulator window
    // shows the channels and holds the controller's cable.
    rig_ = std::make_unique<SimulatedMotorRig>(
        [&table](double mm) { table.CrankSpindle(mm / table.SpindleHubMm()); }, &table.State());
    if (withController) rig_->PlugIn();
    backend = rig_->Bus().CreateBackend();
  } else {
    backend = hid::CreateHidrawBackend();
  }
  hid_ = std::make_unique<THidDeviceController>(std::move(backend));
  velmor_ = std::make_unique<TVelmorController>(*hid_);
}

TMotorSetup::~TMotorSetup() {
  velmor_.reset();
  hid_.reset();
}
