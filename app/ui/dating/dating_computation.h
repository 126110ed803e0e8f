#pragma once
// One dating of the current series against the reference: every position, the best ones, the
// position shown (pinned or best) and the ring where agreement breaks there.
#include <optional>
#include <vector>

#include "app/dating/agreement_break.h"
#include "app/dating/dating_statistics.h"
#include "app/dating/ring_series.h"

constexpr int kShownPositions = 10;

struct DatingResult {
  std::vector<PositionStats> Best;      // highest tBP first
  std::optional<PositionStats> Shown;   // the pinned position, else the best
  AgreementTrace Trace;                 // at the shown position
};

DatingResult ComputeDating(const RingSeries& series, const RingSeries& reference, int minOverlap,
                           std::optional<int> pinnedOffset);
