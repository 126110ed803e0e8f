// What the measuring journal adds between a trigger and its tone: the measuring cycle calls the
// journal once the ring is in the records and sounds the tone when it returns, so the delay a
// ring gains is the time of that call (collecting the change, writing it and forcing it to the
// disk). Measured for a ring without a picture and for one with a camera frame, in a project
// that already holds 500 rings, with the journal's bytes per ring. The journals go to the
// folder in XYLOMET_JOURNAL_BENCH_DIR (default: the current folder), so the disk measured is
// the one chosen.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/journal/journal_keeper.h"

namespace {

QString BenchFolder() {
  const char* dir = std::getenv("XYLOMET_JOURNAL_BENCH_DIR");
  return QString::fromLocal8Bit(dir ? dir : ".");
}

// A camera frame as the live view stores it with a ring (640 x 480 JPEG at quality 90).
TJpegPicture CameraFrame() {
  std::vector<std::uint8_t> rgb(640 * 480 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const std::size_t x = (i / 3) % 640;
    rgb[i] = static_cast<std::uint8_t>(120 + 60 * ((x / 40) % 2) + (i % 3) * 20);
  }
  TJpegPicture frame(90);
  frame.EncodeRgb(640, 480, rgb);
  return frame;
}

// journal: false measures the same ring without a journal, the trigger path as it was.
void RingToTone(benchmark::State& state, bool picture, bool journal) {
  const TJpegPicture frame = CameraFrame();
  TProjectState projects;
  TProject& p = projects.AddProject(std::make_unique<TProject>());
  p.Filename = QStringLiteral("New Project");
  auto& series = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
  for (int i = 0; i < 500; ++i) series.AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = 100 + i;
  QTemporaryDir dir(QDir(BenchFolder()).filePath(QStringLiteral("journal-bench-XXXXXX")));
  TJournalKeeper keeper(projects, dir.path());
  keeper.Opened(p);
  for (auto _ : state) {
    auto& m = series.AddMeasurement(std::make_unique<TMeasurement>(90));
    m.RingWidth = 123;
    if (picture) m.Img = frame;
    if (journal) {
      QString error;
      if (!keeper.Record(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
      }
    }
  }
  if (journal) {
    const qint64 bytes = QFileInfo(keeper.JournalPath(&p)).size();
    state.counters["journal_bytes_per_ring"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
  }
  if (picture) state.counters["picture_bytes"] = static_cast<double>(frame.JpegStream().size());
}

BENCHMARK_CAPTURE(RingToTone, without_journal, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RingToTone, with_journal, false, true)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(RingToTone, picture_with_journal, true, true)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
