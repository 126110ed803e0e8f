#pragma once
// What the current series can be dated against: the mean of the other series of the current
// project, a series of any open project, or a series (or the mean) of a loaded Tucson or
// Heidelberg file. The list is rebuilt from the records whenever they change.
#include <QString>
#include <optional>
#include <vector>

#include "app/dating/ring_series.h"

struct TProjectState;
class TMeasurementObject;

struct LoadedReferenceFile {
  QString FileName;
  std::vector<RingSeries> Series;
};

struct ReferenceChoice {
  enum class Kind { MeanOfOthers, ProjectSeries, FileSeries, FileMean };
  Kind What = Kind::MeanOfOthers;
  const TMeasurementObject* Series = nullptr;  // ProjectSeries
  int File = -1;                               // FileSeries, FileMean: index of the loaded file
  int Index = -1;                              // FileSeries: series in the file
  QString Label;

  bool SameAs(const ReferenceChoice& other) const {
    return What == other.What && Series == other.Series && File == other.File &&
           Index == other.Index;
  }
};

std::vector<ReferenceChoice> ListReferenceChoices(const TProjectState& state,
                                                  const std::vector<LoadedReferenceFile>& files);

// The reference's widths for the current series, or nullopt when the choice no longer exists
// or the current series is the chosen one.
std::optional<RingSeries> ReferenceSeriesOf(const ReferenceChoice& choice,
                                            const TProjectState& state,
                                            const std::vector<LoadedReferenceFile>& files);
