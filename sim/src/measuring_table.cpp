#include "sim/measuring_table.h"

#include <algorithm>
#include <cmath>

SimulatedMeasuringTable::SimulatedMeasuringTable(WoodSample sample, int encoderResolution,
                                                 int spindleHubMm)
    : sample_(std::move(sample)), resolution_(encoderResolution), hubMm_(spindleHubMm) {}

void SimulatedMeasuringTable::SetMechanics(int encoderResolution, int spindleHubMm) {
  std::lock_guard lock(mutex_);
  resolution_ = std::max(1, encoderResolution);
  hubMm_ = std::max(1, spindleHubMm);
  // Another encoder or spindle mounted at the same place: the lines restart, nothing counts.
  edge_ = EdgeAt(position_);
  for (CounterChip* chip : chips_) DriveChip(*chip);
}

int SimulatedMeasuringTable::EncoderResolution() const {
  std::lock_guard lock(mutex_);
  return resolution_;
}

int SimulatedMeasuringTable::SpindleHubMm() const {
  std::lock_guard lock(mutex_);
  return hubMm_;
}

void SimulatedMeasuringTable::CrankSpindle(double revolutions) {
  std::lock_guard lock(mutex_);
  position_ += revolutions * hubMm_;
  StepEncoderTo(EdgeAt(position_));
}

void SimulatedMeasuringTable::MoveStageTo(double positionMm) {
  std::lock_guard lock(mutex_);
  position_ = positionMm;
  StepEncoderTo(EdgeAt(position_));
}

double SimulatedMeasuringTable::StagePosition() const {
  std::lock_guard lock(mutex_);
  return position_;
}

int64_t SimulatedMeasuringTable::EncoderEdge() const {
  std::lock_guard lock(mutex_);
  return edge_;
}

void SimulatedMeasuringTable::SetTriggerPressed(bool pressed) {
  std::lock_guard lock(mutex_);
  trigger_ = pressed;
}

bool SimulatedMeasuringTable::TriggerPressed() const {
  std::lock_guard lock(mutex_);
  return trigger_;
}

void SimulatedMeasuringTable::Mount(CounterChip* chip) {
  std::lock_guard lock(mutex_);
  chips_.push_back(chip);
  DriveChip(*chip);
}

void SimulatedMeasuringTable::Unmount(CounterChip* chip) {
  std::lock_guard lock(mutex_);
  std::erase(chips_, chip);
}

int64_t SimulatedMeasuringTable::EdgeAt(double positionMm) const {
  // A position reached by whole steps sits exactly on an edge; the sum of many small cranks may
  // fall a rounding error short of it, which must not cost the operator a count.
  constexpr double kRoundingSlack = 1e-9;
  return static_cast<int64_t>(std::floor(positionMm * resolution_ / hubMm_ + kRoundingSlack));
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
