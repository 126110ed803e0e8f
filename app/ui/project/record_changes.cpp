/*
 * Sets the Changed flag of whichever open project holds the given series.
 */
#include "app/ui/project/record_changes.h"

#include "app/data/project_state.h"

void MarkSeriesChanged(const TProjectState& state, const TMeasurementObject* series) {
  if (TProject* project = state.ProjectOf(series)) project->Changed = true;
}
