// The encoder's polling path over the emulated chip, and the hand-over to the UI thread beside
// Qt's own blocking queued call, the peer that would otherwise do the job.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/data/project_state.h"
#include "app/devices/settling_wait.h"
#include "app/devices/tone_generator.h"
#include "app/devices/ui_hand_over.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "sim/simulated_station.h"

namespace {

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The program's own cost: no settling waits, no pause, reports without bus time.
std::unique_ptr<TXUSBQuadrel> FastQuadrel(SimulatedStation& station) {
  station.Box().SetBusTiming(false);
  auto q = std::make_unique<TXUSBQuadrel>(
      TQuadrelEnvironment{XYLOMET_SIM_IO_DIR, &station.LegacyDriver()});
  q->SetWaitState(0);
  q->SetThreadIdle(0);
  return q;
}

// Complete polling cycles (count read + delivery on the UI thread) per second.
void BM_PollingCycleV3(benchmark::State& state) {
  SimulatedStation station(100, 1);
  auto quadrel = FastQuadrel(station);
  int64_t deliveries = 0;
  quadrel->SetOnInData([&](TXUSBQuadrel*, int32_t, bool, bool) { ++deliveries; });
  for (auto _ : state) {
    const int64_t target = deliveries + 1;
    while (deliveries < target) Pump();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PollingCycleV3)->UseRealTime();

void BM_PollingCycleLegacy(benchmark::State& state) {
  SimulatedStation station(100, 1);
  station.Box().Unplug();
  SimulatedLegacyQuadrelBox legacy(station.Table());
  legacy.PlugIn();
  auto quadrel = FastQuadrel(station);
  int64_t deliveries = 0;
  quadrel->SetOnInData([&](TXUSBQuadrel*, int32_t, bool, bool) { ++deliveries; });
  for (auto _ : state) {
    const int64_t target = deliveries + 1;
    while (deliveries < target) Pump();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PollingCycleLegacy)->UseRealTime();

// From the trigger edge at the box to the measurement appended on the UI thread.
class SilentTones final : public TToneGenerator {
 public:
  void Beep(int, int) override {}
};
class NoPrompts final : public UserPrompts {
 public:
  void ShowMessage(const QString&) override {}
  void ShowError(const QString&) override {}
  bool AskYesNo(const QString&) override { return true; }
  std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<FileDialogResult> AskOpenFile(const FileDialogRequest&) override { return {}; }
  std::optional<FileDialogResult> AskSaveFile(const FileDialogRequest&) override { return {}; }
  std::optional<FontChoice> AskFont(const FontChoice&, bool) override { return {}; }
  std::optional<QColor> AskColor(const QColor&) override { return {}; }
};

void BM_TriggerToMeasurement(benchmark::State& state) {
  SimulatedStation station(100, 1);
  auto quadrel = FastQuadrel(station);
  quadrel->Initialize(3);
  TSettings settings;
  TProjectState projects;
  TMeasuringState measuring;
  SilentTones tones;
  NoPrompts prompts;
  TMeasuringCycle cycle(projects, measuring, settings, *quadrel, tones, prompts);
  int32_t lastValue = -1;
  bool lastTriggered = false;
  quadrel->SetOnInData([&](TXUSBQuadrel*, int32_t v, bool t, bool ok) {
    lastValue = v;
    lastTriggered = t;
    cycle.QuadrelInData(v, t, ok);
  });
  TProject& project = projects.AddProject(std::make_unique<TProject>());
  TMeasurementObject& series = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  projects.ActivateSeries(&series);
  while (lastValue != 0) Pump();
  for (auto _ : state) {
    state.PauseTiming();
    station.Table().CrankSpindle(1);
    while (lastValue != 100) Pump();
    const std::size_t count = series.Measurements.size();
    state.ResumeTiming();
    station.Table().SetTriggerPressed(true);
    while (series.Measurements.size() == count) Pump();
    state.PauseTiming();
    station.Table().SetTriggerPressed(false);
    while (lastValue != 0 || lastTriggered) Pump();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriggerToMeasurement)->UseRealTime()->Iterations(200);

// A worker hands tasks to this (UI) thread and waits for each: ours against Qt's.
template <typename HandOver>
void RunHandOvers(benchmark::State& state, HandOver handOver) {
  std::atomic<int64_t> served{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!stop) handOver([&] { served.fetch_add(1, std::memory_order_relaxed); });
    done = true;
  });
  for (auto _ : state) {
    const int64_t target = served + 1;
    while (served < target) Pump();
  }
  stop = true;
  while (!done) Pump();  // the worker's last hand-over still needs this thread
  worker.join();
  state.SetItemsProcessed(state.iterations());
}

void BM_HandOverOurs(benchmark::State& state) {
  TUiHandOver handOver;
  RunHandOvers(state, [&](const std::function<void()>& task) { handOver.RunOnUiThread(task); });
}
BENCHMARK(BM_HandOverOurs)->UseRealTime();

void BM_HandOverQtBlockingQueued(benchmark::State& state) {
  QObject context;
  RunHandOvers(state, [&](const std::function<void()>& task) {
    QMetaObject::invokeMethod(&context, task, Qt::BlockingQueuedConnection);
  });
}
BENCHMARK(BM_HandOverQtBlockingQueued)->UseRealTime();

// Settling waits of 1, 5 and 20 ms: ours (sleep, then spin the last 200 µs) beside a pure
// busy wait and a plain sleep. Real time is the wait's length, CPU time what it costs a core;
// late_us is how much longer than asked a wait took (mean and worst), short the waits that
// ended early (must be 0 for ours and the busy wait).
template <typename Wait>
void RunWaits(benchmark::State& state, Wait wait) {
  using Clock = std::chrono::steady_clock;
  const int ms = static_cast<int>(state.range(0));
  double lateSum = 0, lateMax = 0;
  int64_t shortWaits = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    wait(ms);
    const double late =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() - ms * 1000.0;
    lateSum += late;
    lateMax = std::max(lateMax, late);
    if (late < 0) ++shortWaits;
  }
  state.counters["late_us"] = lateSum / static_cast<double>(state.iterations());
  state.counters["late_us_max"] = lateMax;
  state.counters["short"] = static_cast<double>(shortWaits);
}

void BM_SettlingWaitOurs(benchmark::State& state) { RunWaits(state, SettlingWait); }
void BM_SettlingWaitBusy(benchmark::State& state) {
  RunWaits(state, [](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
    }
  });
}
void BM_SettlingWaitSleep(benchmark::State& state) {
  RunWaits(state, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}
BENCHMARK(BM_SettlingWaitOurs)->Arg(1)->Arg(5)->Arg(20)->UseRealTime()->Iterations(100);
BENCHMARK(BM_SettlingWaitBusy)->Arg(1)->Arg(5)->Arg(20)->UseRealTime()->Iterations(100);
BENCHMARK(BM_SettlingWaitSleep)->Arg(1)->Arg(5)->Arg(20)->UseRealTime()->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
