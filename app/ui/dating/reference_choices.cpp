/*
 * Builds the list of references the current series can be compared with, and turns one chosen
 * entry back into ring widths. ListReferenceChoices always puts the mean of the project's other
 * series first, then every series of each open project, then, for each loaded file, its mean (only
 * when it holds two or more series) followed by its series in file order. ReferenceSeriesOf checks
 * an entry against the present state and files before resolving it, so an entry from an older list
 * yields nullopt instead of stale data. Entries point at files by index, so both calls must be
 * given the same files vector in the same order.
 */
#include "app/ui/dating/reference_choices.h"

#include <QFileInfo>

#include "app/data/project_state.h"
#include "app/dating/mean_series.h"
#include "app/dating/records/dating_records.h"

std::vector<ReferenceChoice> ListReferenceChoices(const TProjectState& state,
                                                  const std::vector<LoadedReferenceFile>& files) {
  std::vector<ReferenceChoice> choices;
  // This entry carries no pointer or indices: it is resolved at lookup time from whatever project
  // and series are current then.
  choices.push_back({ReferenceChoice::Kind::MeanOfOthers, nullptr, -1, -1,
                     QStringLiteral("Mean of the other series of the project")});
  for (const auto& project : state.OpenProjects) {
    const QString projectName = QFileInfo(project->Filename).fileName();
    for (const auto& series : project->MOS)
      choices.push_back({ReferenceChoice::Kind::ProjectSeries, series.get(), -1, -1,
                         QStringLiteral("%1: %2").arg(projectName, series->Name)});
  }
  for (int f = 0; f < static_cast<int>(files.size()); ++f) {
    const LoadedReferenceFile& file = files[static_cast<size_t>(f)];
    const QString fileName = QFileInfo(file.FileName).fileName();
    // Only files with two or more series get a mean entry. Example: a file with 3 series adds 4
    // entries (mean, then series 0, 1, 2), while a file with one series adds just that series.
    if (file.Series.size() > 1)
      choices.push_back({ReferenceChoice::Kind::FileMean, nullptr, f, -1,
                         QStringLiteral("%1: mean of all series").arg(fileName)});
    for (int i = 0; i < static_cast<int>(file.Series.size()); ++i)
      choices.push_back({ReferenceChoice::Kind::FileSeries, nullptr, f, i,
                         QStringLiteral("%1: %2").arg(
                             fileName, QString::fromStdString(file.Series[static_cast<size_t>(i)].Name))});
  }
  return choices;
}

std::optional<RingSeries> ReferenceSeriesOf(const ReferenceChoice& choice,
                                            const TProjectState& state,
                                            const std::vector<LoadedReferenceFile>& files) {
  // Returns null when the stored index no longer falls inside files, e.g. File = 2 while only 2
  // files are loaded.
  const auto file = [&]() -> const LoadedReferenceFile* {
    if (choice.File < 0 || choice.File >= static_cast<int>(files.size())) return nullptr;
    return &files[static_cast<size_t>(choice.File)];
  };
  switch (choice.What) {
    case ReferenceChoice::Kind::MeanOfOthers:
      // A mean of the other series needs at least two series in the current project; with no
      // current project or a single series there is nothing to average.
      if (state.CurrentProject == nullptr || state.CurrentProject->MOS.size() < 2)
        return std::nullopt;
      return MeanOfProject(*state.CurrentProject, state.CurrentSeries, "mean");
    case ReferenceChoice::Kind::ProjectSeries:
      // Refuses the series being dated itself, and any series whose project the state no longer
      // knows (ProjectOf gives null), so a pointer kept from an older list is not dereferenced.
      if (choice.Series == state.CurrentSeries || state.ProjectOf(choice.Series) == nullptr)
        return std::nullopt;
      return RingSeriesOf(*choice.Series);
    case ReferenceChoice::Kind::FileMean:
      if (const LoadedReferenceFile* f = file()) return MeanSeries(f->Series, "mean");
      return std::nullopt;
    case ReferenceChoice::Kind::FileSeries:
      // Both the file and the series index are range-checked, since the choice may have been built
      // against a different file list.
      if (const LoadedReferenceFile* f = file();
          f != nullptr && choice.Index >= 0 && choice.Index < static_cast<int>(f->Series.size()))
        return f->Series[static_cast<size_t>(choice.Index)];
      return std::nullopt;
  }
  return std::nullopt;
}
