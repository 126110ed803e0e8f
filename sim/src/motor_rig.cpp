#include "sim/motor_rig.h"

SimulatedMotorRig::SimulatedMotorRig(std::function<void(double mm)> moveStage)
    : moveStage_(std::move(moveStage)) {
  chip_.SetLineListener([this](const HidIoWarrior40::Ports& lines, HidIoWarrior40::Clock::time_point at) {
    controller_.SetLines(lines, at);
  });
  drive_ = std::thread([this] { Drive(); });
}

SimulatedMotorRig::~SimulatedMotorRig() {
  stop_ = true;
  drive_.join();
  chip_.Unplug();
}

double SimulatedMotorRig::AxisPositionMm(int channel) {
  return static_cast<double>(controller_.Channel(channel).steps) / kStepsPerMm;
}

void SimulatedMotorRig::Drive() {
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    next += kDriveTick;
    std::this_thread::sleep_until(next);
    const auto moved = controller_.Advance(std::chrono::steady_clock::now());
    if (moved[0] != 0 && moveStage_) moveStage_(static_cast<double>(moved[0]) / kStepsPerMm);
  }
}
