/*
 * Profiles both series' widths and keeps the best kShownPositions of AllPositions. The pinned
 * offset is shown if given, else the top position, or none when nothing qualifies. The trace is
 * computed only for a shown position.
 */
#include "app/ui/dating/dating_computation.h"

DatingResult ComputeDating(const RingSeries& series, const RingSeries& reference, int minOverlap,
                           std::optional<int> pinnedOffset) {
  DatingResult result;
  const DatingProfile own = MakeDatingProfile(series.Widths);
  const DatingProfile other = MakeDatingProfile(reference.Widths);
  result.Best = BestPositions(AllPositions(own, other, minOverlap), kShownPositions);
  if (pinnedOffset) result.Shown = StatisticsAt(own, other, *pinnedOffset);
  else if (!result.Best.empty()) result.Shown = result.Best.front();
  if (result.Shown) result.Trace = TraceAgreement(own, other, result.Shown->Offset);
  return result;
}
