#pragma once
// Projects and files shared by the project file tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "app/data/progress_reporter.h"
#include "app/data/records.h"

// Records every progress call as text, so tests can check texts, maximum and steps.
class RecordingProgress final : public ProgressReporter {
 public:
  void Begin(const QString& first, const QString& second) override {
    calls << QStringLiteral("begin %1 | %2").arg(first, second);
    visible = true;
  }
  void SetSecondLine(const QString& text) override { calls << QStringLiteral("line %1").arg(text); }
  void SetMaximum(int value) override { maximum = value; }
  void SetPosition(int value) override { position = value; }
  void Step() override { ++position; ++steps; }
  void End() override { visible = false; }

  QStringList calls;
  int maximum = 0;
  int position = 0;
  int steps = 0;
  bool visible = false;
};

// A small RGB picture compressed at the given quality.
inline TJpegPicture MakePicture(int width, int height, uint8_t shade, int quality = 90) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(shade + i % 7);
  TJpegPicture picture(quality);
  picture.EncodeRgb(width, height, rgb);
  return picture;
}

// A picture whose stream is far larger than any reader buffer (noise does not compress).
inline TJpegPicture NoisyPicture(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
  uint32_t state = 12345;
  for (auto& byte : rgb) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  TJpegPicture picture(95);
  picture.EncodeRgb(width, height, rgb);
  return picture;
}

// Series with the given ring counts; widths i + 0.25 (ring-width) or EW/LW (early/latewood).
inline std::unique_ptr<TProject> MakeProject(std::initializer_list<int> rings, bool pictures) {
  auto project = std::make_unique<TProject>();
  project->Filename = QStringLiteral("New Project");
  int number = 0;
  for (int count : rings) {
    auto& series = project->AddSeries(std::make_unique<TMeasurementObject>(project.get()));
    series.Name = QStringLiteral("Series %1").arg(++number);
    for (int i = 0; i < count; ++i) {
      auto& ring = series.AddMeasurement(std::make_unique<TMeasurement>(90));
      ring.RingWidth = i + 0.25L;
      if (pictures) ring.Img = MakePicture(16, 8, static_cast<uint8_t>(i * 10));
    }
  }
  return project;
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}
