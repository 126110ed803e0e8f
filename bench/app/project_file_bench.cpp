// Project file write and read, and base64, in MB/s beside a plain memory copy of the same bytes
// (and Qt's base64 as the peer library) in the same run. Prints the ratios at the end.
// Writing is measured twice: producing the file's bytes (what the ratio to the copy compares),
// and the whole atomic save, whose flush to disk depends on the disk, not on the code.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/data/base64.h"
#include "app/data/project_file.h"

namespace {

struct Size {
  const char* name;
  int series;
  int rings;
};
constexpr Size kSizes[] = {{"small", 2, 50}, {"medium", 20, 200}, {"large", 100, 500}};
// Many empty series: cost must stay linear in the number of series too.
constexpr Size kSeriesCounts[] = {{"series20000", 20000, 0}, {"series80000", 80000, 0}};

// A 640 x 480 frame with the texture of wood: smooth rings and fine grain.
const TJpegPicture& Frame() {
  static const TJpegPicture picture = [] {
    std::vector<uint8_t> rgb(640 * 480 * 3);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int ring = (x / 40) % 2 ? 30 : 0;
        const int grain = (x * 7 + y * 13) % 11;
        uint8_t* p = &rgb[static_cast<size_t>((y * 640 + x) * 3)];
        p[0] = static_cast<uint8_t>(170 + ring + grain);
        p[1] = static_cast<uint8_t>(120 + ring + grain);
        p[2] = static_cast<uint8_t>(70 + ring);
      }
    TJpegPicture jpeg(90);
    jpeg.EncodeRgb(640, 480, rgb);
    return jpeg;
  }();
  return picture;
}

std::unique_ptr<TProject> MakeProject(const Size& size) {
  auto project = std::make_unique<TProject>();
  project->Image = Frame();
  for (int s = 0; s < size.series; ++s) {
    auto& series = project->AddSeries(std::make_unique<TMeasurementObject>(project.get()));
    series.Species = QStringLiteral("QUSP");
    for (int r = 0; r < size.rings; ++r) {
      auto& ring = series.AddMeasurement(std::make_unique<TMeasurement>(90));
      ring.RingWidth = 100 + r * 0.37L;
      ring.Img = Frame();
    }
  }
  return project;
}

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

long long ProcStatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key)));
  return 0;
}

void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

QString FileOf(const Size& size) {
  return Folder().filePath(QStringLiteral("%1.xylm").arg(size.name));
}

// The project file of this size, written once for the read and copy benchmarks.
qint64 EnsureFile(const Size& size) {
  const QString path = FileOf(size);
  if (!QFile::exists(path)) {
    NoProgress progress;
    WriteProjectFile(*MakeProject(size), path, {}, progress);
    malloc_trim(0);
  }
  return QFile(path).size();
}

// Takes the writer's pieces and drops them, as a file's page cache would take them.
class CountingSink final : public ByteSink {
 public:
  bool Write(QByteArrayView bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    total += bytes.size();
    return true;
  }
  qint64 total = 0;
};

void BM_WriteProject(benchmark::State& state, Size size) {
  auto project = MakeProject(size);
  NoProgress progress;
  qint64 bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    if (!WriteProjectDocument(*project, {}, progress, sink)) state.SkipWithError("write failed");
    bytes = sink.total;
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SaveProjectFile(benchmark::State& state, Size size) {
  auto project = MakeProject(size);
  const QString path = Folder().filePath(QStringLiteral("saved-%1.xylm").arg(size.name));
  NoProgress progress;
  for (auto _ : state)
    if (!WriteProjectFile(*project, path, {}, progress).Ok) state.SkipWithError("write failed");
  const auto bytes = QFile(path).size();
  QFile::remove(path);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadProject(benchmark::State& state, Size size) {
  const QString path = FileOf(size);
  const auto bytes = EnsureFile(size);
  NoProgress progress;
  // Memory the read held, per byte of file: at its peak, and kept as records at its end.
  double peak = 0;
  double kept = 0;
  for (auto _ : state) {
    malloc_trim(0);
    ResetPeakRss();
    const long long startKb = ProcStatusKb("VmRSS:");
    {
      TProject project;
      if (!ReadProjectFile(project, path, {}, progress).Ok) state.SkipWithError("read failed");
      const double file = static_cast<double>(bytes) / 1024;
      peak = std::max(peak, static_cast<double>(ProcStatusKb("VmHWM:") - startKb) / file);
      kept = std::max(kept, static_cast<double>(ProcStatusKb("VmRSS:") - startKb) / file);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_per_file"] = peak;
  state.counters["records_per_file"] = kept;
}

void BM_MemoryCopy(benchmark::State& state, Size size) {
  // The same number of bytes as the project file of this size.
  const auto bytes = static_cast<size_t>(EnsureFile(size));
  std::vector<char> from(bytes, 'x');
  std::vector<char> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

constexpr size_t kBase64Bytes = 8 << 20;

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> bytes(kBase64Bytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  return bytes;
}

void BM_Base64Encode(benchmark::State& state) {
  const auto bytes = Payload();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBase64Stream(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Where the result of a decode or a copy lands. Both return a new buffer from the allocator, as
// the reader does for every picture. Reused: the allocator hands back the memory the previous
// result freed, already mapped. Fresh: that memory went back to the system between iterations
// (untimed), so every page of the result is faulted in, as with the pictures of a project read.
enum class Target { Reused, Fresh };
const std::pair<std::string, Target> kTargets[] = {{"reused", Target::Reused}, {"fresh", Target::Fresh}};

void BetweenIterations(benchmark::State& state, Target target) {
  if (target == Target::Reused) return;
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

void BM_Base64Decode(benchmark::State& state, Target target) {
  const QByteArray text = EncodeBase64Stream(Payload());
  const std::span<const char> span(text.constData(), static_cast<size_t>(text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeBase64Text(span));
    BetweenIterations(state, target);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBase64Bytes));
}

void BM_QtBase64Encode(benchmark::State& state) {
  const auto bytes = Payload();
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  for (auto _ : state) benchmark::DoNotOptimize(raw.toBase64());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_QtBase64Decode(benchmark::State& state) {
  const QByteArray text = EncodeBase64Stream(Payload());
  for (auto _ : state)
    benchmark::DoNotOptimize(QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBase64Bytes));
}

// The same bytes copied into a new buffer from the same allocator, under the same conditions
// as the decode it is compared with.
void BM_MemoryCopyBase64(benchmark::State& state, Target target) {
  const auto bytes = Payload();
  for (auto _ : state) {
    {
      ByteVector to(bytes.size());
      std::memcpy(to.data(), bytes.data(), bytes.size());
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    BetweenIterations(state, target);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Keeps every result's rate, by wall-clock and by processor time, so the ratios can be printed
// after the run. On a shared, loaded machine the processor time is the steadier measure (it
// leaves out the time other processes held the cores, and the wait for the disk).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Rates {
    double real = 0;
    double cpu = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end() || run.real_accumulated_time <= 0 || run.cpu_accumulated_time <= 0) continue;
      std::string name = run.benchmark_name();
      const auto cut = name.find("/real_time");
      const bool realTime = cut != std::string::npos;
      if (realTime) name.erase(cut);
      const double bytes = it->second.value * (realTime ? run.real_accumulated_time : run.cpu_accumulated_time);
      rates[name] = {bytes / run.real_accumulated_time, bytes / run.cpu_accumulated_time};
    }
  }
  std::map<std::string, Rates> rates;
};

void PrintRatio(const RatioReporter& reporter, const std::string& name, const std::string& base) {
  const auto a = reporter.rates.find(name);
  const auto b = reporter.rates.find(base);
  if (a == reporter.rates.end() || b == reporter.rates.end()) return;
  std::printf("%-30s wall %8.1f MB/s = %.4f x | cpu %8.1f MB/s = %.4f x  %s\n", name.c_str(),
              a->second.real / 1e6, a->second.real / b->second.real, a->second.cpu / 1e6,
              a->second.cpu / b->second.cpu, base.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  sizes.insert(sizes.end(), std::begin(kSeriesCounts), std::end(kSeriesCounts));
  // --write-project <size> <file>: only writes the project of that size to the file, for timing
  // xylomet-tool and the program over the same bytes.
  if (argc == 4 && std::string(argv[1]) == "--write-project") {
    for (const Size& size : sizes)
      if (size.name == std::string(argv[2])) {
        NoProgress progress;
        return WriteProjectFile(*MakeProject(size), QString::fromLocal8Bit(argv[3]), {}, progress).Ok ? 0 : 1;
      }
    std::fprintf(stderr, "no project size \"%s\"\n", argv[2]);
    return 2;
  }
  for (const Size& size : sizes) {
    const std::string suffix = std::string("/") + size.name;
    benchmark::RegisterBenchmark(("WriteProject" + suffix).c_str(), BM_WriteProject, size)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("SaveProjectFile" + suffix).c_str(), BM_SaveProjectFile, size)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ReadProject" + suffix).c_str(), BM_ReadProject, size)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("MemoryCopy" + suffix).c_str(), BM_MemoryCopy, size)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Base64Encode", BM_Base64Encode);
  benchmark::RegisterBenchmark("QtBase64Encode", BM_QtBase64Encode);
  benchmark::RegisterBenchmark("QtBase64Decode", BM_QtBase64Decode);
  for (const auto& [name, target] : kTargets) {
    benchmark::RegisterBenchmark(("Base64Decode/" + name).c_str(), BM_Base64Decode, target);
    benchmark::RegisterBenchmark(("MemoryCopyBase64/" + name).c_str(), BM_MemoryCopyBase64, target);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (throughput of the same bytes):\n");
  for (const Size& size : sizes) {
    const std::string suffix = std::string("/") + size.name;
    PrintRatio(reporter, "WriteProject" + suffix, "MemoryCopy" + suffix);
    PrintRatio(reporter, "SaveProjectFile" + suffix, "MemoryCopy" + suffix);
    PrintRatio(reporter, "ReadProject" + suffix, "MemoryCopy" + suffix);
  }
  PrintRatio(reporter, "Base64Encode", "MemoryCopyBase64/reused");
  PrintRatio(reporter, "Base64Encode", "QtBase64Encode");
  for (const auto& [name, target] : kTargets)
    PrintRatio(reporter, "Base64Decode/" + name, "MemoryCopyBase64/" + name);
  PrintRatio(reporter, "Base64Decode/reused", "QtBase64Decode");
  benchmark::Shutdown();
  return 0;
}
