#pragma once
// Between the records of an open project and its journal: finds what changed since the state
// last recorded and expresses it as journal changes, and replays journal changes onto a
// project. Only the records are compared, so every window that edits them is covered without
// telling the journal what it did.
#include <QString>
#include <cstdint>
#include <vector>

#include "app/journal/journal_records.h"

class TMeasurement;
class TMeasurementObject;
class TProject;

class TProjectChanges {
 public:
  // The project as it is now is what was saved or read: nothing to record.
  void Reset(const TProject& project);
  // The changes that turn the state last seen into the project's current state, in order.
  // Afterwards the current state counts as seen.
  std::vector<journal::Change> Collect(const TProject& project);

  // True when the measurement was not part of the project at its last Reset (its last save).
  bool IsNewSinceReset(const TMeasurement* measurement) const;
  // The latewood width the measurement had at the last Reset; 0 for a new one.
  long double LatewoodAtReset(const TMeasurement* measurement) const;

 private:
  struct RingShadow {
    const TMeasurement* Id = nullptr;
    journal::MeasurementFields Fields;  // Info kept as UTF-8
    QString Info;
    std::uint64_t PictureRevision = 0;
  };
  struct SeriesShadow {
    const TMeasurementObject* Id = nullptr;
    QString Name, Description, Species, Location;
    bool Density = false;
    bool Mark = false;
    std::int32_t Sapwood = -1;
    std::vector<RingShadow> Rings;
  };

  static SeriesShadow ShadowOf(const TMeasurementObject& series);
  void CollectRings(std::uint32_t seriesIndex, const TMeasurementObject& series,
                    SeriesShadow& shadow, std::vector<journal::Change>& out);

  bool seen_ = false;
  QString description_;
  std::uint64_t pictureRevision_ = 0;
  std::vector<SeriesShadow> series_;
  // Latewood widths of the measurements at the last Reset, by identity.
  std::vector<std::pair<const TMeasurement*, long double>> atReset_;
};

// Conversions between the records and the journal's plain form.
journal::SeriesFields SeriesFieldsOf(const TMeasurementObject& series);
journal::MeasurementFields MeasurementFieldsOf(const TMeasurement& measurement);

// Applies the changes in order (a Header is skipped). False with an error when a change does
// not fit the project (the project file changed since the journal was written); the changes
// before it stay applied.
bool ReplayChanges(const std::vector<journal::Change>& changes, TProject& project,
                   QString& error);
