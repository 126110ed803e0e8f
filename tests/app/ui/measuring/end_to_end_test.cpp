// A simulated operator measures the synthetic sample: the stage is cranked from border to
// border, the trigger pressed, and every reading travels through the emulated counter chip, the
// simulated IO library, the real polling thread and the UI thread into the series. The widths
// must be the sample's true widths within one count, also after saving the project.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "app/data/project_file.h"
#include "measuring_fixture.h"

namespace {

struct Mechanics {
  int resolution;
  int hub;
  bool integers;
};

class EndToEnd : public MeasuringFixture, public ::testing::WithParamInterface<Mechanics> {
 protected:
  EndToEnd() : MeasuringFixture(GetParam().resolution, GetParam().hub) {
    settings.Quadrel_Integers = GetParam().integers;
  }

  // One count of the encoder in hundredths of a millimetre, plus the rounding to integers.
  double Tolerance() const {
    return GetParam().hub * 100.0 / GetParam().resolution + (GetParam().integers ? 0.5 : 0.0);
  }

  // The operator puts the crosshair on the first border and sets the value to zero (F1).
  void StartAtFirstBorder() {
    MoveTo(table.Sample().FirstBorder());
    prompts.YesNo.push_back(true);
    cycle->ResetValue();
    ASSERT_TRUE(PumpUntil([&] { return lastValue == 0; }));
    presetEdge = table.EncoderEdge();
  }

  // Saves the current project and reads it back.
  std::unique_ptr<TProject> SavedAndReadBack() {
    QTemporaryDir folder;
    const QString file = folder.filePath("sample.xylm");
    NoProgress progress;
    EXPECT_TRUE(WriteProjectFile(*projects.CurrentProject, file, {}, progress).Ok);
    auto read = std::make_unique<TProject>();
    EXPECT_TRUE(ReadProjectFile(*read, file, {}, progress).Ok);
    return read;
  }

  static constexpr int kRings = 12;
};

TEST_P(EndToEnd, RingWidthSeriesHoldsTheTrueWidths) {
  NewSeries(false);
  StartAtFirstBorder();
  for (int ring = 0; ring < kRings; ++ring) {
    MoveTo(table.Sample().RingEnd(ring));
    Press();
  }
  const std::unique_ptr<TProject> saved = SavedAndReadBack();
  ASSERT_EQ(saved->MOS.size(), 1u);
  const auto& measurements = saved->MOS[0]->Measurements;
  ASSERT_EQ(measurements.size(), std::size_t{kRings});
  for (int ring = 0; ring < kRings; ++ring) {
    const double truth = table.Sample().Rings()[ring].WidthMm() * 100;
    EXPECT_NEAR(static_cast<double>(measurements[ring]->RingWidth), truth, Tolerance()) << ring;
    EXPECT_EQ(measurements[ring]->RingWidth, projects.CurrentSeries->Measurements[ring]->RingWidth);
  }
}

TEST_P(EndToEnd, EarlyLatewoodSeriesHoldsTheTrueWidths) {
  NewSeries(true);
  StartAtFirstBorder();
  for (int ring = 0; ring < kRings; ++ring) {
    MoveTo(table.Sample().EarlywoodEnd(ring));
    Press();
    MoveTo(table.Sample().RingEnd(ring));
    Press();
  }
  const std::unique_ptr<TProject> saved = SavedAndReadBack();
  ASSERT_EQ(saved->MOS.size(), 1u);
  EXPECT_TRUE(saved->MOS[0]->Density);
  const auto& measurements = saved->MOS[0]->Measurements;
  ASSERT_EQ(measurements.size(), std::size_t{kRings});
  for (int ring = 0; ring < kRings; ++ring) {
    const SampleRing& truth = table.Sample().Rings()[ring];
    EXPECT_NEAR(static_cast<double>(measurements[ring]->EW), truth.earlywoodMm * 100, Tolerance()) << ring;
    EXPECT_NEAR(static_cast<double>(measurements[ring]->LW), truth.latewoodMm * 100, Tolerance()) << ring;
  }
}

INSTANTIATE_TEST_SUITE_P(Mechanics, EndToEnd,
                         ::testing::Values(Mechanics{100, 1, true}, Mechanics{1000, 5, false},
                                           Mechanics{1000, 5, true}),
                         [](const auto& p) {
                           return "res" + std::to_string(p.param.resolution) + "_hub" +
                                  std::to_string(p.param.hub) +
                                  (p.param.integers ? "_rounded" : "_exact");
                         });

}  // namespace
