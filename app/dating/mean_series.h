#pragma once
// The mean of several series, as a reference to date another series against.
#include <span>
#include <string>

#include "app/dating/ring_series.h"

// Ring by ring the mean of the widths present. Series are aligned by their first years when all
// of them carry one, else at their first rings. A ring no series has present is missing (0).
RingSeries MeanSeries(std::span<const RingSeries> series, std::string name);
