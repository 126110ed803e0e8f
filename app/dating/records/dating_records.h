#pragma once
// The program's series records as dating series, and series read from exchange files as records.
#include <memory>
#include <vector>

#include "app/dating/ring_series.h"
#include "app/data/records.h"

// Ring widths as they are exported: EW + LW in an early/latewood series, else RingWidth (not
// rounded; the statistics take the measured values).
RingSeries RingSeriesOf(const TMeasurementObject& series);

// A ring-width series record per series: name, species, pith flag, widths and remarks. The
// records carry no pictures.
std::unique_ptr<TMeasurementObject> RecordOf(const RingSeries& series);

// The mean of every series of the project except `leaveOut` (may be null), aligned at the first
// rings.
RingSeries MeanOfProject(const TProject& project, const TMeasurementObject* leaveOut,
                         const std::string& name);
