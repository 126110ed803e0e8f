/*
 * Builds measurement series for the export tests. MakeSeries gives each value its own
 * measurement's RingWidth, List turns owning pointers into a borrowed list, and Range makes
 * consecutive values.
 */
#pragma once
#include <QStringList>
#include <memory>
#include <vector>

#include "app/data/records.h"

// A series with the given ring values (ring-width, or EW/LW pairs summed when density).
inline std::unique_ptr<TMeasurementObject> MakeSeries(const QString& name,
                                                      const std::vector<long double>& values) {
  auto series = std::make_unique<TMeasurementObject>(nullptr);
  series->Name = name;
  for (long double v : values) series->AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = v;
  return series;
}

inline std::vector<const TMeasurementObject*> List(
    std::initializer_list<const std::unique_ptr<TMeasurementObject>*> series) {
  std::vector<const TMeasurementObject*> list;
  // The list borrows from the callers' unique_ptrs, which must outlive it.
  for (auto* s : series) list.push_back(s->get());
  return list;
}

inline std::vector<long double> Range(int count, long double first = 1) {
  std::vector<long double> values;
  // Range(3, 5) gives 5, 6, 7, and a count of 0 or less gives an empty vector.
  for (int i = 0; i < count; ++i) values.push_back(first + i);
  return values;
}
