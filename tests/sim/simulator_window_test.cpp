// The simulator window's B key cranks on to just past the next ring border, so a scripted
// operator measures every ring at its true width.
#include <gtest/gtest.h>

#include <QTest>

#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "simulator_window.h"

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
