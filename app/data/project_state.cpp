/*
 * Tracks the open projects and which project and series are current as projects and series are
 * added, opened, activated, closed or deleted. OpenProjects owns each project and each project's
 * MOS owns its series; CurrentProject, CurrentSeries and a project's ActiveSeries are plain
 * pointers into them. Each removal therefore clears those pointers before the owner is destroyed,
 * and ProjectOf links a series back to its project.
 */
#include "app/data/project_state.h"

#include <algorithm>

TProject& TProjectState::AddProject(std::unique_ptr<TProject> project) {
  OpenProjects.push_back(std::move(project));
  // The project sits behind a unique_ptr, so this pointer stays valid when later push_backs
  // reallocate the vector.
  CurrentProject = OpenProjects.back().get();
  CurrentSeries = nullptr;
  return *CurrentProject;
}

TProject& TProjectState::AddOpenedProject(std::unique_ptr<TProject> project) {
  TProject& added = AddProject(std::move(project));
  // An opened project with no series leaves both pointers null.
  CurrentSeries = added.MOS.empty() ? nullptr : added.MOS.front().get();
  added.ActiveSeries = CurrentSeries;
  return added;
}

void TProjectState::CloseProject(TProject* project) {
  auto it = std::find_if(OpenProjects.begin(), OpenProjects.end(),
                         [project](const auto& p) { return p.get() == project; });
  // A pointer that is not among the open projects changes nothing.
  if (it == OpenProjects.end()) return;
  CurrentSeries = nullptr;
  if (CurrentProject == project) CurrentProject = nullptr;
  // Erasing destroys the project and its series, which is why the pointers were cleared first.
  OpenProjects.erase(it);
}

void TProjectState::ActivateSeries(TMeasurementObject* series) {
  TProject* project = ProjectOf(series);
  if (project == nullptr) return;
  CurrentProject = project;
  CurrentSeries = series;
}

void TProjectState::ActivateProject(TProject* project) {
  const bool open = std::any_of(OpenProjects.begin(), OpenProjects.end(),
                                [project](const auto& p) { return p.get() == project; });
  if (!open) return;
  CurrentProject = project;
  // A current series from the newly current project is kept.
  if (CurrentSeries != nullptr && ProjectOf(CurrentSeries) != project) CurrentSeries = nullptr;
}

void TProjectState::DeleteSeries(TMeasurementObject* series) {
  TProject* project = ProjectOf(series);
  if (project == nullptr) return;
  if (CurrentSeries == series) CurrentSeries = nullptr;
  if (project->ActiveSeries == series) project->ActiveSeries = nullptr;
  // The series is destroyed here, after both pointers to it have been cleared.
  std::erase_if(project->MOS, [series](const auto& s) { return s.get() == series; });
}

TProject* TProjectState::ProjectOf(const TMeasurementObject* series) const {
  if (series == nullptr) return nullptr;
  for (const auto& project : OpenProjects)
    for (const auto& s : project->MOS)
      if (s.get() == series) return project.get();
  return nullptr;
}
