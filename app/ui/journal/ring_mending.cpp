/*
 * Takes back the last trigger and inserts missing rings in the current project's records.
 * WhatToUndo reads the current series, the keeper's changes since the last reset and the
 * early/latewood phase. CanUndo and UndoLastTrigger both go through it, and both refuse while a
 * file is in progress. Each successful change marks the owning project changed and then calls
 * Changed.
 */
#include "app/ui/journal/ring_mending.h"

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/devices/tone_generator.h"
#include "app/settings/settings.h"
#include "app/ui/journal/journal_keeper.h"
#include "app/ui/measuring/measuring_state.h"

namespace {

// Lower than every measuring tone, so the ear tells "taken back" from "measured".
constexpr int kUndoToneHz = 700;
constexpr int kUndoToneMs = 90;
constexpr int kRefusedToneHz = 400;
constexpr int kRefusedToneMs = 150;

// Ring removes the last measurement; Latewood only clears the last ring's latewood value.
enum class Undo { Nothing, Ring, Latewood };

}  // namespace

TRingMending::TRingMending(TProjectState& projects, TMeasuringState& measuring,
                           const TSettings& settings, TToneGenerator& tones,
                           const TJournalKeeper& journals)
    : projects_(projects),
      measuring_(measuring),
      settings_(settings),
      tones_(tones),
      journals_(journals) {}

// Without a journal for the project (since is null), the last ring counts as new. In a ring-width
// series, or outside density mode, only a new ring may go. A density series waiting for latewood
// had its ring opened by the last trigger, so the whole ring goes.
static Undo WhatToUndo(const TProjectState& projects, const TMeasuringState& measuring,
                       const TJournalKeeper& journals) {
  const TMeasurementObject* series = projects.CurrentSeries;
  if (!series || series->Measurements.empty()) return Undo::Nothing;
  const TProjectChanges* since = journals.Changes(projects.CurrentProject);
  const TMeasurement* last = series->Measurements.back().get();
  const bool newRing = !since || since->IsNewSinceReset(last);
  if (!measuring.DensityMode || !series->Density) return newRing ? Undo::Ring : Undo::Nothing;
  if (!measuring.EarlywoodNext) return newRing ? Undo::Ring : Undo::Nothing;
  // Waiting for earlywood: the last trigger completed the ring with its latewood value.
  const bool latewoodSinceSave = newRing || (since && since->LatewoodAtReset(last) != last->LW);
  // A latewood value of 0 is treated as nothing to clear, even when it changed since the reset.
  return latewoodSinceSave && last->LW != 0 ? Undo::Latewood : Undo::Nothing;
}

bool TRingMending::CanUndo() const {
  return !projects_.FileInProgress && WhatToUndo(projects_, measuring_, journals_) != Undo::Nothing;
}

bool TRingMending::UndoLastTrigger() {
  // A file being read or written walks the records: they keep still until it is done.
  const Undo what =
      projects_.FileInProgress ? Undo::Nothing : WhatToUndo(projects_, measuring_, journals_);
  TMeasurementObject* series = projects_.CurrentSeries;
  if (what == Undo::Nothing) {
    tones_.Beep(kRefusedToneHz, kRefusedToneMs);
    return false;
  }
  if (what == Undo::Ring) {
    series->Measurements.pop_back();
    // With the ring gone, a density series waits for earlywood again, so the next trigger opens a
    // ring.
    if (series->Density) measuring_.EarlywoodNext = true;
  } else {
    TMeasurement& last = *series->Measurements.back();
    last.LW = 0;
    last.Img.Clear();  // the frame was taken with the latewood border
    // The phase goes back to latewood, so the next trigger sets LW again on this ring.
    measuring_.EarlywoodNext = false;
  }
  projects_.CurrentProject->Changed = true;
  tones_.Beep(kUndoToneHz, kUndoToneMs);
  if (Changed) Changed();
  return true;
}

bool TRingMending::InsertMissingRing(TMeasurementObject& series, int index) {
  auto& rings = series.Measurements;
  if (projects_.FileInProgress) return false;
  // An index equal to size() is allowed and appends.
  if (index < 0 || static_cast<std::size_t>(index) > rings.size()) return false;
  auto ring = std::make_unique<TMeasurement>(settings_.JPEGQuality);
  ring->MO = &series;
  rings.insert(rings.begin() + index, std::move(ring));
  // Example: with Sapwood 3, inserting at 3 or 2 moves the border to 4, following its ring;
  // inserting at 4 leaves it at 3.
  if (series.Sapwood >= index) ++series.Sapwood;
  // Looked up by series, because the series passed in need not belong to the current project.
  if (TProject* project = projects_.ProjectOf(&series)) project->Changed = true;
  if (Changed) Changed();
  return true;
}
