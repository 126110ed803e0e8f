// The motion path in simulation mode, through the real program: the key handler, the HID layer,
// the emulated IO-Warrior 40 and the emulated Velmor controller.
//  - KeyToFirstStep: from a key press handed to the main window to the controller's first step
//    of channel 0 (speed 240, one step every 4.1 ms).
//  - LongestStallWhileHeld: while "X Up" is held and the live video runs, the longest time the
//    user-interface thread did not come back to its event loop, with the time spent in the bus
//    waits of PulseWR and SetSpeed taken out (those block on purpose).
// No library does this path, so the figures are set against the controller's own clocks: the
// step period and the 100 ms keep-alive period (see README.md).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "app/data/project_state.h"
#include "app/devices/motor_state.h"
#include "app/devices/velmor_controller.h"
#include "app/video/camline_control.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "sim/motor_rig.h"
#include "tests/app/ui/measuring/simulated_program.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint8_t kXUp = 75;

void PumpFor(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The program once for all benchmarks, channel 0 switched on.
struct Station {
  static TSettings Stored() {
    TSettings stored;
    stored.Quadrel_Waitstate = 0;
    stored.StartVideo = true;
    return stored;
  }
  Station() {
    PumpFor(200);
    program->main.E0->click();
  }
  void Key(bool release) { program->main.KeyHookCallBack(MakeKeyData(kXUp, false, false, release)); }
  SimulatedMotorRig& Rig() { return *program->motors->Rig(); }

  SimulatedSession session{Stored()};
  std::unique_ptr<SimulatedProgram>& program = session.program;
};

Station& TheStation() {
  static Station station;
  return station;
}

void KeyToFirstStep(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) {
    const Clock::time_point pressed = Clock::now();
    s.Key(false);
    std::optional<Clock::time_point> first;
    while (!(first = s.Rig().Controller().FirstStepTime(0)) || *first < pressed) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.SetIterationTime(std::chrono::duration<double>(*first - pressed).count());
    s.Key(true);
    PumpFor(30);
  }
  state.counters["step_period_ms"] = 4096.0 / 1000.0;
}
BENCHMARK(KeyToFirstStep)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void LongestStallWhileHeld(benchmark::State& state) {
  Station& s = TheStation();
  TVelmorController& velmor = s.program->motors->Velmor();
  // Argument 1: with the live video running, as at the station; 0: without it.
  if (state.range(0) == 1 && !s.program->main.IC().LiveVideoRunning()) s.program->main.A_StartVideoExecute();
  if (state.range(0) == 0 && s.program->main.IC().LiveVideoRunning()) s.program->main.A_StopVideoExecute();
  TCamlineControl& camera = s.program->main.IC();
  double frames = 0;
  for (auto _ : state) {
    // A precise 1 ms timer on the user-interface thread: a gap between its ticks is a stall.
    // It also counts the camera frames the live view received, to show the video ran.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    Clock::time_point last = Clock::now();
    auto waited = velmor.WaitedTotal();
    double longest = 0;
    qint64 frame = camera.LatestFrame().cacheKey();
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      const auto waits = velmor.WaitedTotal() - waited;
      longest = std::max(longest, std::chrono::duration<double>(now - last - waits).count());
      last = now;
      waited = velmor.WaitedTotal();
      const qint64 latest = camera.LatestFrame().cacheKey();
      if (latest != frame) ++frames;
      frame = latest;
    });
    probe.start();
    s.Key(false);
    PumpFor(2000);
    s.Key(true);
    probe.stop();
    state.SetIterationTime(longest);
  }
  state.counters["keep_alive_period_ms"] = 100;
  state.counters["frames_per_s"] = frames / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(LongestStallWhileHeld)->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
