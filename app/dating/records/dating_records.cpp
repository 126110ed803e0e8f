/*
 * Converts between the program's measurement records and RingSeries, the form the dating code
 * works on. Records yield undated series, so means of project series are aligned at their first
 * rings. Records built from series carry widths and remarks but no first year.
 */
#include "app/dating/records/dating_records.h"

#include <span>

#include "app/dating/mean_series.h"

namespace {
// Pictures of records made from exchange files stay empty; the quality only matters for new ones.
constexpr int kNoPictureQuality = 90;
}  // namespace

RingSeries RingSeriesOf(const TMeasurementObject& series) {
  RingSeries s;
  s.Name = series.Name.toStdString();
  s.Species = series.Species.toStdString();
  s.Pith = series.Mark;
  s.Widths.reserve(series.Measurements.size());
  for (const auto& m : series.Measurements)
    s.Widths.push_back(static_cast<double>(series.Density ? m->EW + m->LW : m->RingWidth));
  return s;
}

std::unique_ptr<TMeasurementObject> RecordOf(const RingSeries& series) {
  auto record = std::make_unique<TMeasurementObject>(nullptr);
  record->Name = QString::fromStdString(series.Name);
  record->Species = QString::fromStdString(series.Species);
  record->Mark = series.Pith;
  for (size_t i = 0; i < series.Widths.size(); ++i) {
    // Each ring becomes a measurement; remarks are copied only for rings that have one.
    TMeasurement& m = record->AddMeasurement(std::make_unique<TMeasurement>(kNoPictureQuality));
    m.RingWidth = series.Widths[i];
    if (i < series.Remarks.size()) m.Info = QString::fromStdString(series.Remarks[i]);
  }
  return record;
}

RingSeries MeanOfProject(const TProject& project, const TMeasurementObject* leaveOut,
                         const std::string& name) {
  std::vector<RingSeries> others;
  // leaveOut is matched by pointer, so a null leaveOut keeps every series.
  for (const auto& s : project.MOS)
    if (s.get() != leaveOut) others.push_back(RingSeriesOf(*s));
  return MeanSeries(others, name);
}
