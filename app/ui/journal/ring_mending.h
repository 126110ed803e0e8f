#pragma once
// Mending what a trigger got wrong: taking back the last trigger of the current series, and
// inserting a ring the operator missed. Both change only the records, never the encoder count.
#include <functional>

class TJournalKeeper;
class TMeasurementObject;
class TToneGenerator;
struct TMeasuringState;
struct TProjectState;
struct TSettings;

class TRingMending {
 public:
  TRingMending(TProjectState& projects, TMeasuringState& measuring, const TSettings& settings,
               TToneGenerator& tones, const TJournalKeeper& journals);

  // True when the current series holds a trigger measured since its project was last saved.
  bool CanUndo() const;
  // Takes back the last trigger: the last ring of a ring-width series; in an early/latewood
  // series the latewood value (phase back to latewood) or the ring its earlywood value opened
  // (phase back to earlywood). Confirms with a tone; false (and the error tone) when there is
  // nothing to take back.
  bool UndoLastTrigger();
  // Inserts a missing ring (every width 0, no picture) before the measurement at `index`;
  // `index` equal to the number of measurements appends it. The sapwood border stays with the
  // ring it was set at.
  bool InsertMissingRing(TMeasurementObject& series, int index);

  std::function<void()> Changed;  // the trees to refill after a change

 private:
  TProjectState& projects_;
  TMeasuringState& measuring_;
  const TSettings& settings_;
  TToneGenerator& tones_;
  const TJournalKeeper& journals_;
};
