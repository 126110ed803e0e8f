#pragma once
// The measurement records: a project holds series, a series holds its ring measurements.
// Plain classes with public fields; each owner releases what it holds exactly once.
// Widths are in hundredths of a millimetre.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/data/jpeg_picture.h"

class TMeasurementObject;
class TProject;

class TMeasurement {
 public:
  // jpegQuality: the JPEG quality setting in force when the ring is measured.
  explicit TMeasurement(int jpegQuality);
  TMeasurement(const TMeasurement&) = delete;
  TMeasurement& operator=(const TMeasurement&) = delete;

  long double RingWidth = 0;  // ring-width series; 0 in an early/latewood series
  long double EW = 0;         // earlywood width; 0 in a ring-width series
  long double LW = 0;         // latewood width; 0 until the latewood border is measured
  QString Info;               // remark on the ring
  TJpegPicture Img;           // camera frame; width 0 = none
  TMeasurementObject* MO = nullptr;  // the series whose list holds this measurement
};

class TMeasurementObject {
 public:
  // Named "New Series " + (number of series in currentProject + 1); a null project counts as
  // one without series.
  explicit TMeasurementObject(const TProject* currentProject);
  TMeasurementObject(const TMeasurementObject&) = delete;
  TMeasurementObject& operator=(const TMeasurementObject&) = delete;

  QString Name;
  QString Description;
  QString Species;
  QString Location;
  std::vector<std::unique_ptr<TMeasurement>> Measurements;  // index 0 is ring number 1
  bool Density = false;  // true: early/latewood series
  bool Mark = false;     // pith flag
  bool Changed = false;
  int32_t Sapwood = -1;  // border above this index; -1 = none. Not adjusted by deletions.

  // Appends in ring order and sets the measurement's MO to this series.
  TMeasurement& AddMeasurement(std::unique_ptr<TMeasurement> measurement);
};

class TProject {
 public:
  TProject() = default;
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  QString Filename;  // full path; "New Project" for a project never saved
  QString Description;
  bool Changed = false;
  TJpegPicture Image;  // width 0 = none
  std::vector<std::unique_ptr<TMeasurementObject>> MOS;
  TMeasurementObject* ActiveSeries = nullptr;  // recorded, never read

  // Appends a series to MOS and returns it.
  TMeasurementObject& AddSeries(std::unique_ptr<TMeasurementObject> series);
  int MeasurementCount() const;  // over all series
};
