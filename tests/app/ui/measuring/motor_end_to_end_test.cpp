// The motors in simulation mode, end to end: the main window's handlers write through the real
// HID layer into the emulated IO-Warrior 40, the emulated Velmor controller steps channel 0, the
// stage moves and the encoder component counts it on its polling thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <memory>

#include "app/data/project_state.h"
#include "app/devices/motor_state.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "sim/motor_rig.h"
#include "sim/simulated_station.h"
#include "simulated_program.h"
#include "tests/app/devices/quadrel_test_support.h"

namespace {

constexpr std::uint8_t kXUp = 75;
using Clock = std::chrono::steady_clock;

void PumpFor(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

class MotorEndToEnd : public ::testing::Test {
 protected:
  static TSettings Stored() {
    TSettings stored;
    stored.Quadrel_EncoderResolution = 1000;
    stored.Quadrel_SpindleHub = 5;
    stored.Quadrel_Waitstate = 0;
    stored.StartVideo = false;
    return stored;
  }

  TF_Main& Main() { return session.program->main; }
  SimulatedMotorRig& Rig() { return *session.program->motors->Rig(); }
  SimulatedMeasuringTable& Table() { return session.program->encoder.Station()->Table(); }
  void Key(std::uint8_t scanCode, bool release) {
    Main().KeyHookCallBack(MakeKeyData(scanCode, false, false, release));
  }

  SimulatedSession session{Stored()};
  ScriptedPrompts& prompts = session.prompts;
  TMotorState& motors = session.motors;
  AppContext* ctx = session.ctx.get();
};

TEST_F(MotorEndToEnd, HeldKeyMovesTheStageByTheProgrammedSpeedAndTheEncoderCountsIt) {
  ASSERT_FALSE(Main().StartUpFailed()) << (prompts.Errors.empty() ? "" : prompts.Errors[0].toStdString());
  ASSERT_TRUE(Main().MotorPresent());
  Main().E0->click();  // channel 0 on, speed 240: 1 MHz / 4096 steps per second
  ASSERT_TRUE(motors.MotorPower[0]);
  const double startMm = Table().StagePosition();
  const long double startValue = ctx->Measuring.CurrentValue;
  Rig().Chip().TakeReports();

  Key(kXUp, false);
  PumpFor(1000);
  Key(kXUp, true);
  PumpFor(100);

  // The held time as the controller saw it: from the report that raised run to the one that
  // dropped it.
  Clock::time_point rise{}, fall{};
  for (const auto& r : Rig().Chip().TakeReports()) {
    const bool run = (r.bytes[4] >> 4) & 1;
    if (run && rise == Clock::time_point{}) rise = r.at;
    if (!run && rise != Clock::time_point{} && fall == Clock::time_point{}) fall = r.at;
  }
  ASSERT_NE(fall, Clock::time_point{});
  const double held = std::chrono::duration<double>(fall - rise).count();
  EXPECT_NEAR(held, 1.0, 0.2);
  const double rate = 1e6 / 4096;
  const double expectedMm = std::floor(rate * held) / SimulatedMotorRig::kStepsPerMm;
  const double movedMm = Table().StagePosition() - startMm;
  EXPECT_NEAR(movedMm, expectedMm, 1.5 / SimulatedMotorRig::kStepsPerMm);
  // The encoder counts it: hundredths of a millimetre on the display.
  PumpFor(300);
  EXPECT_NEAR(static_cast<double>(ctx->Measuring.CurrentValue - startValue), movedMm * 100, 1.0);

  // Released: the stage stays.
  const double stopped = Table().StagePosition();
  PumpFor(300);
  EXPECT_EQ(Table().StagePosition(), stopped);
}

TEST_F(MotorEndToEnd, StoppedMotionTimerStopsTheChannelThroughTheWatchdog) {
  ASSERT_TRUE(Main().MotorPresent());
  Main().E0->click();
  Key(kXUp, false);
  PumpFor(300);
  EXPECT_TRUE(Rig().Controller().Channel(0).running);
  Main().T_Velmor.stop();
  PumpFor(SimulatedVelmorController::kWatchdog.count() + 150);
  EXPECT_FALSE(Rig().Controller().Channel(0).running);
  const double stopped = Table().StagePosition();
  PumpFor(300);
  EXPECT_EQ(Table().StagePosition(), stopped);
  EXPECT_TRUE(motors.MotorRun[0]) << "the program still holds the key; the controller stopped";
  Key(kXUp, true);
}

}  // namespace
