#pragma once
// The measuring table: a wood sample on a stage that a hand spindle or the stage motor moves, a
// quadrature encoder on the spindle and the operator's trigger button. Stage, trigger and
// mechanics live in the table's shared state, which the simulator window's process changes
// while the program runs; counter chips of the boxes mounted on the table follow the encoder
// line by line up to the stage's position whenever a box is accessed (SyncChipsLocked), so a
// chip counts every edge the stage has passed by the time the program reads it.
//
// Thread-safe: the polling thread reaches the chips through the IO library while the window
// (another process, or a test's thread) cranks and triggers.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/counter_chip.h"
#include "sim/table_state.h"
#include "sim/wood_sample.h"

class SimulatedMeasuringTable {
 public:
  // A table of this process alone.
  explicit SimulatedMeasuringTable(WoodSample sample, int encoderResolution = 100,
                                   int spindleHubMm = 1);
  // A table over `state`, shared with other processes; `sample` is the one its seed names.
  SimulatedMeasuringTable(WoodSample sample, std::shared_ptr<SharedTableState> state);

  // Encoder counts (x4 edges) per spindle revolution and stage travel per revolution.
  void SetMechanics(int encoderResolution, int spindleHubMm);
  int EncoderResolution() const;
  int SpindleHubMm() const;

  void CrankSpindle(double revolutions);
  void MoveStageTo(double positionMm);
  double StagePosition() const;
  // The stage motor's seam: from now on the stage moves at `mmPerSecond` (positive advances
  // along the sample, as cranking forward does) until the next call; 0 stops it. The motion
  // runs in real time whoever looks, so a motor controller's speed channel that drives the stage
  // only calls this when its speed or direction changes.
  void SetStageSpeed(double mmPerSecond);
  double StageSpeed() const;
  // Encoder edges from the stage's zero; the encoder is wired so that the stage advancing
  // along the sample counts the counter down, which the default direction shows as growing
  // values.
  int64_t EncoderEdge() const;

  void SetTriggerPressed(bool pressed);
  bool TriggerPressed() const;

  const WoodSample& Sample() const { return sample_; }
  SharedTableState& State() { return *state_; }

  // Boxes mount their counter chip here; the table's lock guards the chips as well.
  void Mount(CounterChip* chip);
  void Unmount(CounterChip* chip);
  std::mutex& Lock() const { return mutex_; }
  // Under Lock(): brings every mounted chip to the encoder's present edge.
  void SyncChipsLocked();

 private:
  void StepEncoderTo(int64_t edge);
  int64_t EdgeAt(double positionMm) const;
  void DriveChip(CounterChip& chip) const;

  const WoodSample sample_;
  std::shared_ptr<SharedTableState> state_;
  mutable std::mutex mutex_;
  int64_t edge_ = 0;  // the edge the chips have been driven to
  std::vector<CounterChip*> chips_;
};
