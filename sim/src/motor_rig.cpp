/*
 * Simulates a motor rig. A thread ticks a Velmor controller model and hands the stage the distance
 * that channel 0 moved. When a shared table state is given, the thread also mirrors each channel
 * and the cable into the record's motor section. The IoWarrior chip's line listener passes each
 * report's lines to the controller and publishes them at once, so a start or stop between ticks is
 * still logged. The cable is set either by SetCable or by the record's cableWanted, which the
 * drive follows each tick; both go through ApplyCable under cableMutex_.
 */
#include "sim/motor_rig.h"

#include "sim/table_state.h"

namespace {
// Event letters for channels 0, 1 and 2: upper case when a channel starts, lower case when it
// stops. They are indexed by channel, matching the three channels PublishChannels walks.
constexpr char kStarted[] = {'X', 'Y', 'Z'};
constexpr char kStopped[] = {'x', 'y', 'z'};
}  // namespace

SimulatedMotorRig::SimulatedMotorRig(std::function<void(double mm)> moveStage,
                                     SharedTableState* state)
    : moveStage_(std::move(moveStage)), state_(state) {
  chip_.SetLineListener([this](const HidIoWarrior40::Ports& lines, HidIoWarrior40::Clock::time_point at) {
    controller_.SetLines(lines, at);
    // Every report that starts or stops a channel is seen, however soon the next one follows.
    if (state_ != nullptr) PublishChannels();
  });
  if (state_ != nullptr) {
    MotorControllerRecord& record = state_->Record().motors;
    // The record starts out asking for an unplugged cable, so the first tick's FollowCable does
    // not plug the chip in unless someone has asked for it.
    record.cableWanted = 0;
    record.present = 1;
  }
  drive_ = std::thread([this] { Drive(); });
}

SimulatedMotorRig::~SimulatedMotorRig() {
  // The drive checks stop_ once per tick, so join can wait up to one kDriveTick. The thread must
  // be gone before the chip unplugs, or its FollowCable could plug the chip back in.
  stop_ = true;
  drive_.join();
  chip_.Unplug();
  if (state_ != nullptr) {
    MotorControllerRecord& record = state_->Record().motors;
    record.present = 0;
    record.pluggedIn = 0;
  }
}

double SimulatedMotorRig::AxisPositionMm(int channel) {
  return static_cast<double>(controller_.Channel(channel).steps) / kStepsPerMm;
}

void SimulatedMotorRig::SetCable(bool plugged) {
  std::lock_guard lock(cableMutex_);
  // Said in the record as well, so the drive does not take the cable back to the old state.
  if (state_ != nullptr) state_->Record().motors.cableWanted = plugged ? 1 : 0;
  ApplyCable(plugged);
}

void SimulatedMotorRig::FollowCable() {
  std::lock_guard lock(cableMutex_);
  ApplyCable(state_->Record().motors.cableWanted.load() != 0);
}

void SimulatedMotorRig::ApplyCable(bool plugged) {
  // Returns early when the chip already matches, so the per-tick FollowCable does not replug or
  // unplug on every tick.
  if (plugged == chip_.PluggedIn()) return;
  if (plugged) {
    chip_.PlugInto(bus_);
  } else {
    chip_.Unplug();
  }
}

void SimulatedMotorRig::PublishChannels() {
  // Both the chip's listener and the drive thread publish, so the channel copy and running_ are
  // guarded here.
  std::lock_guard lock(publishMutex_);
  MotorControllerRecord& record = state_->Record().motors;
  for (int ch = 0; ch < 3; ++ch) {
    const SimulatedVelmorController::ChannelStatus s = controller_.Channel(ch);
    MotorControllerRecord::Channel& out = record.channels[ch];
    out.powered = s.powered ? 1 : 0;
    out.direction = s.direction ? 1 : 0;
    out.running = s.running ? 1 : 0;
    out.stepRate = s.stepRate;
    out.steps = s.steps;
    // An event is logged only when running differs from the last published value, so repeated
    // publishes from the listener and the drive log each start or stop once.
    if (s.running != running_[ch]) state_->LogBusEvent(s.running ? kStarted[ch] : kStopped[ch]);
    running_[ch] = s.running;
  }
}

void SimulatedMotorRig::Drive() {
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    next += kDriveTick;
    // Sleeping to a deadline that advances by a fixed tick keeps the tick rate steady despite the
    // work inside a tick. A tick that is already late runs at once.
    std::this_thread::sleep_until(next);
    const auto moved = controller_.Advance(std::chrono::steady_clock::now());
    // Only channel 0 moves the stage; its step count becomes millimetres by dividing by
    // kStepsPerMm.
    if (moved[0] != 0 && moveStage_) moveStage_(static_cast<double>(moved[0]) / kStepsPerMm);
    if (state_ != nullptr) {
      FollowCable();
      state_->Record().motors.pluggedIn = chip_.PluggedIn() ? 1 : 0;
      PublishChannels();
    }
  }
}
