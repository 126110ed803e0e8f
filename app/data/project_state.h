#pragma once
// The open projects and what is current. main creates one of these; tests create their own.
// Invariants kept by the helpers: CurrentProject is null or in OpenProjects; CurrentSeries is
// null or in CurrentProject->MOS.
#include <memory>
#include <vector>

#include "app/data/records.h"

struct TProjectState {
  std::vector<std::unique_ptr<TProject>> OpenProjects;
  TProject* CurrentProject = nullptr;
  TMeasurementObject* CurrentSeries = nullptr;
  // True while a project file is read or written. Its progress steps let the user interface
  // run; no command may then create, open, close or delete projects or series.
  bool FileInProgress = false;

  // Appends a project to OpenProjects and makes it current with no current series.
  TProject& AddProject(std::unique_ptr<TProject> project);
  // Appends a project read from a file and makes it current; its first series (or none)
  // becomes the current series and its ActiveSeries.
  TProject& AddOpenedProject(std::unique_ptr<TProject> project);
  // Removes and destroys the project; clears CurrentSeries, and CurrentProject when it was this.
  void CloseProject(TProject* project);
  // Makes the series current and its project current.
  void ActivateSeries(TMeasurementObject* series);
  // Makes the project current; clears CurrentSeries when it belongs to another project.
  void ActivateProject(TProject* project);
  // Removes and destroys the series; clears CurrentSeries (and the project's ActiveSeries)
  // when they pointed to it.
  void DeleteSeries(TMeasurementObject* series);

  // The open project whose MOS holds the series, or null.
  TProject* ProjectOf(const TMeasurementObject* series) const;
};
