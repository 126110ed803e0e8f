#pragma once
// Small builders for records the window tests share.
#include <QString>
#include <memory>

#include "app/data/project_state.h"
#include "app/data/records.h"

inline TProject& AddProject(TProjectState& state, const QString& filename, bool changed = false) {
  auto project = std::make_unique<TProject>();
  project->Filename = filename;
  project->Changed = changed;
  state.OpenProjects.push_back(std::move(project));
  return *state.OpenProjects.back();
}

// A series with `rings` measurements of widths 100, 101, ... (earlywood/latewood 60+i / 40+i
// for an early/latewood series).
inline TMeasurementObject& AddSeries(TProject& project, const QString& name, bool earlyLate,
                                     int rings) {
  auto series = std::make_unique<TMeasurementObject>(&project);
  series->Name = name;
  series->Density = earlyLate;
  TMeasurementObject& added = project.AddSeries(std::move(series));
  for (int i = 0; i < rings; ++i) {
    auto m = std::make_unique<TMeasurement>(90);
    if (earlyLate) {
      m->EW = 60 + i;
      m->LW = 40 + i;
    } else {
      m->RingWidth = 100 + i;
    }
    added.AddMeasurement(std::move(m));
  }
  return added;
}
