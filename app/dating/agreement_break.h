#pragma once
// Where a series stops agreeing with its reference at a fixed position: the ring where a border
// was missed or doubled shows as a collapse of the t-value over the last rings.
#include <optional>
#include <vector>

#include "app/dating/dating_statistics.h"

constexpr int kAgreementWindow = 20;

struct AgreementTrace {
  // Per series ring: the Hollstein t of the `window` rings ending at it, against the reference
  // at the position; NaN where the window does not lie wholly in the overlap.
  std::vector<double> WindowT;
  // The first ring (0-based) after which the series no longer follows the reference, or none.
  std::optional<int> BreakRing;
};

// Agreement is taken as established once a window reaches kAgreedT; it collapses at the first
// later window below kCollapsedT. The break is then placed inside that window where the running
// agreement score of its standardized growth values peaks (see the .cpp).
constexpr double kAgreedT = 3.0;
constexpr double kCollapsedT = 1.0;

AgreementTrace TraceAgreement(const DatingProfile& series, const DatingProfile& reference,
                              int offset, int window = kAgreementWindow);
