#pragma once
// The measuring table: a wood sample on a stage that a hand spindle moves, a quadrature encoder
// on the spindle and the operator's trigger button. Counter chips of the boxes mounted on the
// table follow the encoder line by line. Thread-safe: the polling thread reaches the chips
// through the IO library while the simulator window cranks and triggers.
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/counter_chip.h"
#include "sim/wood_sample.h"

class SimulatedMeasuringTable {
 public:
  explicit SimulatedMeasuringTable(WoodSample sample, int encoderResolution = 100,
                                   int spindleHubMm = 1);

  // Encoder counts (x4 edges) per spindle revolution and stage travel per revolution.
  void SetMechanics(int encoderResolution, int spindleHubMm);
  int EncoderResolution() const;
  int SpindleHubMm() const;

  void CrankSpindle(double revolutions);
  void MoveStageTo(double positionMm);
  double StagePosition() const;
  // Encoder edges from the stage's zero; the encoder is wired so that the stage advancing
  // along the sample counts the counter down, which the default direction shows as growing
  // values.
  int64_t EncoderEdge() const;

  void SetTriggerPressed(bool pressed);
  bool TriggerPressed() const;

  const WoodSample& Sample() const { return sample_; }

  // Boxes mount their counter chip here; the table's lock guards the chips as well.
  void Mount(CounterChip* chip);
  void Unmount(CounterChip* chip);
  std::mutex& Lock() const { return mutex_; }
  bool TriggerPressedLocked() const { return trigger_; }

 private:
  void StepEncoderTo(int64_t edge);
  int64_t EdgeAt(double positionMm) const;
  void DriveChip(CounterChip& chip) const;

  const WoodSample sample_;
  mutable std::mutex mutex_;
  int resolution_;
  int hubMm_;
  double position_ = 0;
  int64_t edge_ = 0;
  bool trigger_ = false;
  std::vector<CounterChip*> chips_;
};
