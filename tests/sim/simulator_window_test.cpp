// The simulator window: the B key cranks on to just past the next ring border, so a scripted
// operator measures every ring at its true width; the motor controller's channels and cable.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <array>

#include "motor_channels_panel.h"
#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "sim/motor_rig.h"
#include "simulator_window.h"
#include "tests/support/event_pump.h"
#include "velmor_lines.h"

TEST(SimulatorWindow, KeyBStopsJustPastEachBorderThenAtTheBark) {
  SimulatedMeasuringTable table(WoodSample::Synthetic(2026, 3), 4000, 1);
  HeardTones tones(table.State());
  SimulatorWindow window(table, tones);
  const WoodSample& sample = table.Sample();
  const double expected[] = {sample.RingStart(0), sample.RingStart(1), sample.RingStart(2),
                             sample.RingEnd(2)};
  for (const double border : expected) {
    QTest::keyClick(&window, Qt::Key_B);
    EXPECT_NEAR(table.StagePosition(), border + 0.01, 1e-9);
  }
  QTest::keyClick(&window, Qt::Key_B);  // past the bark there is no border left
  EXPECT_NEAR(table.StagePosition(), sample.RingEnd(2) + 0.01, 1e-9);
}

// The program's simulated controller publishes its channels in the table's shared state; the
// simulator window shows them and holds the controller's USB cable.
TEST(SimulatorWindow, ShowsTheMotorChannelsAndPlugsOrPullsTheControllersCable) {
  SimulatedMeasuringTable table(WoodSample::Synthetic(2026, 3), 4000, 1);
  HeardTones tones(table.State());
  SimulatorWindow window(table, tones);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.Motors()->isVisible());  // no controller in the program

  SimulatedMotorRig rig([&table](double mm) { table.CrankSpindle(mm / table.SpindleHubMm()); },
                        &table.State());
  ASSERT_TRUE(PumpUntil([&] { return window.Motors()->isVisible(); }));
  QCheckBox* cable = window.Motors()->Cable();
  EXPECT_FALSE(cable->isChecked());
  QTest::mouseClick(cable, Qt::LeftButton, {}, QPoint(8, cable->height() / 2));
  // Plugged in once the bus lists the chip (its two interfaces).
  ASSERT_TRUE(PumpUntil([&] { return rig.Bus().Enumerate().size() == 2; }));

  auto backend = rig.Bus().CreateBackend();
  hid::OpenError error;
  std::unique_ptr<hid::Device> pins = backend->Open(rig.Bus().Enumerate()[0], error);
  ASSERT_TRUE(pins);
  ProgramChannel0(*pins, 1000);              // 1 MHz / 1000: 1000 steps per second
  WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunSet);
  const QStringList running = {QStringLiteral("On"), QStringLiteral("Up \u25B2"),
                               QStringLiteral("Running"), QStringLiteral("1000.0")};
  ASSERT_TRUE(PumpUntil([&] { return window.Motors()->ChannelTexts(0).mid(0, 4) == running; }))
      << window.Motors()->ChannelTexts(0).join(QLatin1Char('|')).toStdString();
  // Channel 0's position is the stage's, which it moves; the others stand still, unpowered.
  ASSERT_TRUE(PumpUntil([&] { return table.StagePosition() > 0.1; }));
  const QStringList others = {QStringLiteral("Off"), QStringLiteral("Up \u25B2"),
                              QStringLiteral("Still"), QStringLiteral("-"),
                              QStringLiteral("0.000 mm")};
  EXPECT_EQ(window.Motors()->ChannelTexts(1), others);
  EXPECT_EQ(window.Motors()->ChannelTexts(2), others);
  EXPECT_TRUE(window.Motors()->ChannelTexts(0)[4].endsWith(QStringLiteral(" mm")));
  EXPECT_NE(window.Motors()->ChannelTexts(0)[4], QStringLiteral("0.000 mm"));

  WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunCleared);
  ASSERT_TRUE(PumpUntil([&] { return window.Motors()->ChannelTexts(0)[2] == QStringLiteral("Still"); }));

  // The window pulls the cable: the controller leaves the bus, the box shows it.
  QTest::mouseClick(cable, Qt::LeftButton, {}, QPoint(8, cable->height() / 2));
  ASSERT_TRUE(PumpUntil([&] { return rig.Bus().Enumerate().empty(); }));
  EXPECT_EQ(pins->Write(std::array<uint8_t, 5>{}.data(), 5), -1);
  ASSERT_TRUE(PumpUntil([&] { return !cable->isChecked(); }));
}
