#include "sim/measuring_table.h"

#include <algorithm>
#include <cmath>

SimulatedMeasuringTable::SimulatedMeasuringTable(WoodSample sample, int encoderResolution,
                                                 int spindleHubMm)
    : SimulatedMeasuringTable(std::move(sample), SharedTableState::CreatePrivate()) {
  state_->Record().encoderResolution = std::max(1, encoderResolution);
  state_->Record().spindleHubMm = std::max(1, spindleHubMm);
}

SimulatedMeasuringTable::SimulatedMeasuringTable(WoodSample sample,
                                                 std::shared_ptr<SharedTableState> state)
    : sample_(std::move(sample)), state_(std::move(state)) {
  edge_ = EdgeAt(state_->StagePositionMm());
}

void SimulatedMeasuringTable::SetMechanics(int encoderResolution, int spindleHubMm) {
  std::lock_guard lock(mutex_);
  SyncChipsLocked();
  state_->Record().encoderResolution = std::max(1, encoderResolution);
  state_->Record().spindleHubMm = std::max(1, spindleHubMm);
  // Another encoder or spindle mounted at the same place: the lines restart, nothing counts.
  edge_ = EdgeAt(state_->StagePositionMm());
  for (CounterChip* chip : chips_) DriveChip(*chip);
}

int SimulatedMeasuringTable::EncoderResolution() const {
  return state_->Record().encoderResolution;
}

int SimulatedMeasuringTable::SpindleHubMm() const { return state_->Record().spindleHubMm; }

void SimulatedMeasuringTable::CrankSpindle(double revolutions) {
  state_->MoveStageBy(revolutions * SpindleHubMm());
}

void SimulatedMeasuringTable::MoveStageTo(double positionMm) { state_->MoveStageTo(positionMm); }

double SimulatedMeasuringTable::StagePosition() const { return state_->StagePositionMm(); }

void SimulatedMeasuringTable::SetStageSpeed(double mmPerSecond) {
  state_->SetStageSpeed(mmPerSecond);
}

double SimulatedMeasuringTable::StageSpeed() const { return state_->StageSpeed(); }

int64_t SimulatedMeasuringTable::EncoderEdge() const { return EdgeAt(StagePosition()); }

void SimulatedMeasuringTable::SetTriggerPressed(bool pressed) {
  state_->Record().triggerPressed = pressed ? 1 : 0;
}

bool SimulatedMeasuringTable::TriggerPressed() const {
  return state_->Record().triggerPressed.load() != 0;
}

void SimulatedMeasuringTable::Mount(CounterChip* chip) {
  std::lock_guard lock(mutex_);
  SyncChipsLocked();
  chips_.push_back(chip);
  DriveChip(*chip);
}

void SimulatedMeasuringTable::Unmount(CounterChip* chip) {
  std::lock_guard lock(mutex_);
  std::erase(chips_, chip);
}

void SimulatedMeasuringTable::SyncChipsLocked() { StepEncoderTo(EdgeAt(StagePosition())); }

int64_t SimulatedMeasuringTable::EdgeAt(double positionMm) const {
  // A position reached by whole steps sits exactly on an edge; the sum of many small cranks may
  // fall a rounding error short of it, which must not cost the operator a count.
  constexpr double kRoundingSlack = 1e-9;
  return static_cast<int64_t>(
      std::floor(positionMm * EncoderResolution() / SpindleHubMm() + kRoundingSlack));
}

void SimulatedMeasuringTable::StepEncoderTo(int64_t edge) {
  // Every edge in between reaches the chips, as the lines of a turning encoder would.
  const int64_t step = edge > edge_ ? 1 : -1;
  while (edge_ != edge) {
    edge_ += step;
    for (CounterChip* chip : chips_) DriveChip(*chip);
  }
}

void SimulatedMeasuringTable::DriveChip(CounterChip& chip) const {
  // Phase 0..3 of the A/B Gray sequence 00, 10, 11, 01; advancing edges run it backwards.
  static constexpr bool kA[4] = {false, true, true, false};
  static constexpr bool kB[4] = {false, false, true, true};
  const int phase = static_cast<int>(((-edge_) % 4 + 4) % 4);
  chip.SetQuadratureInputs(kA[phase], kB[phase]);
}
