/*
 * Builds the record tree of projects, series and measurements, with helpers that append children
 * and count measurements.
 */
#include "app/data/records.h"

TMeasurement::TMeasurement(int jpegQuality) : Img(jpegQuality) {}

TMeasurementObject::TMeasurementObject(const TProject* currentProject) {
  // A project already holding 2 series gives the name "New Series 3".
  const auto existing = currentProject ? currentProject->MOS.size() : 0;
  Name = QStringLiteral("New Series ") + QString::number(existing + 1);
}

TMeasurement& TMeasurementObject::AddMeasurement(std::unique_ptr<TMeasurement> measurement) {
  // The back pointer is set before the move, while the argument still owns the measurement.
  measurement->MO = this;
  Measurements.push_back(std::move(measurement));
  return *Measurements.back();
}

TMeasurementObject& TProject::AddSeries(std::unique_ptr<TMeasurementObject> series) {
  MOS.push_back(std::move(series));
  return *MOS.back();
}

int TProject::MeasurementCount() const {
  int count = 0;
  for (const auto& series : MOS) count += static_cast<int>(series->Measurements.size());
  return count;
}
