/*
 * Checks the conversion from encoder counts to widths, display texts and preset counts, then
 * drives the measuring cycle through the fixture's simulated table and polling thread. The
 * cycle-based tests cover ring-width and early/latewood series, the tones each trigger plays, a
 * held trigger, negative widths, missing projects or series, the ring counter text, preset, reset
 * and direction, a floating bus and camera frames. The last tests build the encoder setup in
 * simulation mode and check which box it picks and where its tones go. Each cycle test starts with
 * no project, and the counter is preset to 0 after every accepted trigger.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/measuring/value_conversion.h"
#include "measuring_fixture.h"

namespace {

using Tones = std::vector<std::pair<int, int>>;
// The eight alternating pairs the cycle plays for a rejected reading; several tests compare the
// recorded tones against this exact sequence.
const Tones kErrorSignal = {{1200, 30}, {900, 20}, {1200, 30}, {900, 20},
                            {1200, 30}, {900, 20}, {1200, 30}, {900, 20}};

TEST(ValueConversion, CountsToWidthAndText) {
  struct Case {
    int32_t count;
    int hub, resolution;
    bool integers;
    long double value;
    const char* text;
  };
  // A width is count × hub × 100 / resolution in hundredths of a millimetre: 333 × 5 × 100 / 1000
  // = 166.5, which integer mode rounds half to even to 166, while 335 gives 167.5 and rounds to
  // 168. Non-integer texts keep one decimal, so 700 / 3 shows as "233.3".
  const Case cases[] = {
      {333, 5, 1000, true, 166, "166"},  // 166.5: halves to even
      {335, 5, 1000, true, 168, "168"},  // 167.5
      {333, 5, 1000, false, 166.5L, "166.5"},
      {335, 5, 1000, false, 167.5L, "167.5"},
      {-25, 1, 100, true, -25, "-25"},
      {1, 1, 100, true, 1, "1"},
      {7, 1, 3, false, 700.0L / 3, "233.3"},
      // The product exceeds 32 bits here; it must not wrap into a wrong width.
      {300000, 100, 10000, true, 300000, "300000"},
      {1234567, 1, 100, true, 1234567, "1.23457E+06"},
      // Six significant digits: six before the point leave no room for the decimal.
      {1234567, 1, 1000, false, 123456.7L, "123457.0"},
      {9999996, 1, 1000, false, 999999.6L, "1.00000E+06"},
  };
  for (const Case& c : cases) {
    const TConversion conversion{c.resolution, c.hub, c.integers};
    const long double v = CountsToValue(c.count, conversion);
    EXPECT_EQ(v, c.value) << c.count << " hub " << c.hub << " res " << c.resolution;
    EXPECT_EQ(FormatValue(v, c.integers), c.text) << c.count;
  }
}

// PresetCount runs the conversion backwards: 250 hundredths at resolution 1000 and hub 5 is 250 ×
// 1000 / (5 × 100) = 500 counts, and at hub 4 a width of 1 gives 2.5, rounded half to even to 2.
TEST(ValueConversion, PresetAnswers) {
  const TConversion byHundredths{100, 1, true};
  const TConversion fine{1000, 5, true};
  EXPECT_EQ(PresetCount(250, byHundredths), 250);
  EXPECT_EQ(PresetCount(250, fine), 500);
  EXPECT_EQ(PresetCount(1, TConversion{1000, 4, true}), 2);  // 2.5 halves to even
  EXPECT_EQ(PresetCount(3, TConversion{1000, 4, true}), 8);  // 7.5
  // Answers that yield no value leave the counter where it was, as the preset test below relies
  // on.
  for (const char* ignored : {"", "-1", "12.5", "abc"})
    EXPECT_FALSE(ParsePresetAnswer(ignored).has_value()) << ignored;
  EXPECT_EQ(ParsePresetAnswer("-2"), -2);
  EXPECT_EQ(ParsePresetAnswer("250"), 250);
}

// Uses the fixture's default mechanics, resolution 100 and hub 1, so one count is one hundredth
// and a millimetre of stage travel is 100 counts.
class MeasuringCycleTest : public MeasuringFixture {};

// Each trigger presets the counter to 0, so moving one more millimetre always reads 100 and every
// ring gets the same width.
TEST_F(MeasuringCycleTest, RingWidthSeriesMeasuresWithDecadeTones) {
  TMeasurementObject& series = NewSeries(false);
  for (int ring = 1; ring <= 20; ++ring) {
    MoveTo(ring * 1.0);  // 100 counts a ring
    EXPECT_EQ(last.Value, "100") << ring;
    EXPECT_EQ(ringText, QString::number(ring)) << ring;
    Press();
  }
  ASSERT_EQ(series.Measurements.size(), 20u);
  for (const auto& m : series.Measurements) {
    EXPECT_EQ(m->RingWidth, 100);
    EXPECT_EQ(m->EW, 0);
    EXPECT_EQ(m->LW, 0);
    EXPECT_TRUE(m->Img.Empty());
  }
  ASSERT_EQ(tones.Played.size(), 20u);
  for (int ring = 1; ring <= 20; ++ring) {
    // Every tenth ring plays the higher, shorter decade tone instead of the normal ring tone.
    const std::pair<int, int> expected = ring % 10 == 0 ? std::pair{1500, 50} : std::pair{1200, 60};
    EXPECT_EQ(tones.Played[ring - 1], expected) << "ring " << ring;
  }
  EXPECT_TRUE(projects.CurrentProject->Changed);
  EXPECT_EQ(last.Value, "0");
  EXPECT_TRUE(prompts.Messages.empty());
}

// The stage alternates 0.5 mm of earlywood and 0.25 mm of latewood, giving 50 and 25 counts after
// each preset.
TEST_F(MeasuringCycleTest, EarlyLatewoodSeriesAlternatesWithDecadeTones) {
  TMeasurementObject& series = NewSeries(true);
  for (int ring = 1; ring <= 20; ++ring) {
    MoveTo((ring - 1) * 0.75 + 0.5);  // binary fractions: exact counts
    EXPECT_EQ(ringText, QString::number(ring)) << "before earlywood " << ring;
    // The black indicator marks the part of the ring that the next trigger will record.
    EXPECT_EQ(cycle->PhaseIndicator().EW, TMeasuringCycle::kBlack);
    Press();
    EXPECT_EQ(ringText, QString::number(ring)) << "waiting for latewood " << ring;
    EXPECT_EQ(cycle->PhaseIndicator().LW, TMeasuringCycle::kBlack);
    MoveTo(ring * 0.75);
    Press();
  }
  ASSERT_EQ(series.Measurements.size(), 20u);
  for (const auto& m : series.Measurements) {
    EXPECT_EQ(m->RingWidth, 0);
    EXPECT_EQ(m->EW, 50);
    EXPECT_EQ(m->LW, 25);
  }
  ASSERT_EQ(tones.Played.size(), 40u);
  for (int ring = 1; ring <= 20; ++ring) {
    const bool decade = ring % 10 == 9;  // rings 9 and 19, both triggers; not ring 10
    EXPECT_EQ(tones.Played[2 * ring - 2], decade ? std::pair(1500, 50) : std::pair(1000, 40)) << ring;
    EXPECT_EQ(tones.Played[2 * ring - 1], decade ? std::pair(1500, 50) : std::pair(1200, 80)) << ring;
  }
  // Twenty complete rings leave the cycle waiting for the earlywood of the next ring.
  EXPECT_TRUE(state.EarlywoodNext);
}

// The first poll with the trigger held records 250 and presets the counter; the wait lets the
// first tone and at least three error signals pass so the repeated polls are seen.
TEST_F(MeasuringCycleTest, TriggerHeldOverSeveralPollsMeasuresOnce) {
  TMeasurementObject& series = NewSeries(false);
  MoveTo(2.5);
  table.SetTriggerPressed(true);
  ASSERT_TRUE(PumpUntil([&] { return tones.Played.size() >= 1 + 3 * kErrorSignal.size(); }));
  table.SetTriggerPressed(false);
  ASSERT_EQ(series.Measurements.size(), 1u);
  EXPECT_EQ(series.Measurements[0]->RingWidth, 250);
  EXPECT_EQ(tones.Played[0], std::pair(1200, 60));
  // Every later poll delivers about 0 after the preset and sounds the error signal.
  EXPECT_EQ(Tones(tones.Played.begin() + 1, tones.Played.begin() + 9), kErrorSignal);
}

// A negative width is refused: no measurement is added and no preset happens, so the counter still
// reads -25 two polls later, yet the project is marked changed.
TEST_F(MeasuringCycleTest, NegativeWidthSoundsTheErrorSignalAndKeepsTheCount) {
  TMeasurementObject& series = NewSeries(false);
  projects.CurrentProject->Changed = false;
  MoveTo(-0.25);
  EXPECT_EQ(last.Value, "-25");
  Press();
  EXPECT_EQ(tones.Played, kErrorSignal);
  EXPECT_TRUE(series.Measurements.empty());
  EXPECT_TRUE(projects.CurrentProject->Changed);
  Polls(2);
  EXPECT_EQ(lastValue, -25);  // no preset
}

// The first trigger has no project and the second has a project but no series; each gets its own
// message, and neither marks the project changed nor plays a tone.
TEST_F(MeasuringCycleTest, TriggerWithoutProjectOrSeriesExplains) {
  MoveTo(1);
  cycle->Trigger(true);
  projects.AddProject(std::make_unique<TProject>());
  cycle->Trigger(true);
  cycle->Trigger(false);  // an invalid trigger does nothing at all
  EXPECT_EQ(prompts.Messages,
            (std::vector<QString>{"You must create a project and a Series before starting to measure!",
                                  "You must create a Series before starting to measure!"}));
  EXPECT_FALSE(projects.CurrentProject->Changed);
  EXPECT_TRUE(tones.Played.empty());
}

// Each case gets a fresh project state, so series from earlier cases cannot leak in. With four
// rings the counter shows the next ring, "5"; in density mode, when five rings exist and latewood
// is next, the fifth ring is still open and the text stays "5".
TEST_F(MeasuringCycleTest, RingCounterTable) {
  struct Case {
    bool density, withSeries, earlywoodNext;
    int measurements;
    const char* text;
  };
  const Case cases[] = {
      {false, false, true, 0, ""},  {false, true, true, 4, "5"}, {false, true, false, 4, "5"},
      {true, false, true, 0, ""},   {true, true, true, 4, "5"},  {true, true, false, 5, "5"},
  };
  for (const Case& c : cases) {
    TProjectState fresh;
    TMeasuringState s{0, c.density, c.earlywoodNext};
    TMeasuringCycle counter(fresh, s, settings, *quadrel, tones, prompts);
    if (c.withSeries) {
      TProject& p = fresh.AddProject(std::make_unique<TProject>());
      TMeasurementObject& series = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
      for (int i = 0; i < c.measurements; ++i) series.AddMeasurement(std::make_unique<TMeasurement>(90));
      fresh.ActivateSeries(&series);
    }
    EXPECT_EQ(counter.RingCounterText(), c.text) << c.density << c.withSeries << c.earlywoodNext;
  }
}

// The earlywood press in the first series leaves latewood next, and the new series keeps that
// phase.
TEST_F(MeasuringCycleTest, LatewoodTriggerOnEmptySeriesStartsANewRing) {
  NewSeries(true);
  MoveTo(0.5);
  Press();  // earlywood of ring 1 in the first series
  TMeasurementObject& second = NewSeries(true);  // leaves EarlywoodNext false
  ASSERT_FALSE(state.EarlywoodNext);
  // With the counter preset at 0.5 mm, moving to 1.2 reads 70; on an empty series this trigger
  // opens a new ring as earlywood and plays the earlywood tone.
  MoveTo(1.2);
  Press();
  ASSERT_EQ(second.Measurements.size(), 1u);
  EXPECT_EQ(second.Measurements[0]->EW, 70);
  EXPECT_FALSE(state.EarlywoodNext);
  EXPECT_EQ(tones.Played.back(), std::pair(1000, 40));
}

// The scripted answers are consumed in order: "250" is applied, then "-1", "12.5" and a cancel
// each leave the value alone.
TEST_F(MeasuringCycleTest, PresetResetDirectionAndInvalidPolls) {
  prompts.Texts = {QString("250"), QString("-1"), QString("12.5"), std::nullopt};
  cycle->PresetValue();
  ASSERT_TRUE(PumpUntil([&] { return lastValue == 250; }));
  EXPECT_EQ(last.Value, "250");
  for (int i = 0; i < 3; ++i) cycle->PresetValue();  // ignored answers and a cancel
  Polls(3);
  EXPECT_EQ(lastValue, 250);
  EXPECT_EQ(prompts.TextRequests.at(0).caption, "Preset value");
  EXPECT_EQ(prompts.TextRequests.at(0).prompt, "Enter value");
  // The first reset answer is No, so the value stays at 250; the second is Yes and zeroes it.
  prompts.YesNo = {false, true};
  cycle->ResetValue();
  Polls(3);
  EXPECT_EQ(lastValue, 250);
  cycle->ResetValue();
  ASSERT_TRUE(PumpUntil([&] { return lastValue == 0; }));
  EXPECT_EQ(prompts.Questions, (std::vector<QString>{"Reset value to zero?", "Reset value to zero?"}));
  MoveTo(0.3);
  // At 30 counts from zero, reversing the direction shows the same position as -30.
  cycle->SetDirection(true);
  ASSERT_TRUE(PumpUntil([&] { return lastValue == -30; }));
  EXPECT_EQ(last.Value, "-30");
  // A floating bus after valid polls blanks the value and keeps the ring counter.
  NewSeries(false);
  Polls(2);
  EXPECT_EQ(ringText, "1");
  box.Circuit().SetBusFloating(true);
  Polls(2);
  EXPECT_FALSE(last.Connected);
  EXPECT_EQ(last.Value, "------");
  EXPECT_EQ(ringText, "1");
}

}  // namespace

#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"

namespace {

// The first press comes before live video and gets no image. The second follows a delivered frame
// and stores it at the camera's width and the configured JPEG quality. The third runs with image
// saving off and stays empty.
TEST_F(MeasuringCycleTest, FramesGoWithTheMeasurementsWhenSavingImagesDuringLiveVideo) {
  TCamlineControl camera(std::make_unique<TSimulatedCamera>());
  camera.SetDevice(TSimulatedCamera::kDeviceName);
  cycle->SetCamera(&camera);
  TMeasurementObject& rings = NewSeries(false);
  settings.JPEGQuality = 50;
  MoveTo(1);
  Press();  // no live video: no picture
  camera.LiveStart();
  static_cast<TSimulatedCamera&>(camera.Backend()).DeliverFrame();
  MoveTo(2);
  Press();
  settings.SaveImages = false;
  MoveTo(3);
  Press();
  ASSERT_EQ(rings.Measurements.size(), 3u);
  EXPECT_TRUE(rings.Measurements[0]->Img.Empty());
  EXPECT_EQ(rings.Measurements[1]->Img.Width(), camera.ImageWidth());
  EXPECT_EQ(rings.Measurements[1]->Img.CompressionQuality(), 50);
  EXPECT_TRUE(rings.Measurements[2]->Img.Empty());

  settings.SaveImages = true;
  // In a density series the frame is attached when the latewood completes the ring.
  TMeasurementObject& density = NewSeries(true);
  MoveTo(3.5);
  Press();
  EXPECT_TRUE(density.Measurements[0]->Img.Empty());  // earlywood: no frame yet
  MoveTo(3.75);
  Press();
  EXPECT_FALSE(density.Measurements[0]->Img.Empty());
  EXPECT_TRUE(prompts.Errors.empty());
}

}  // namespace

#include <QDir>

#include "app/ui/measuring/encoder_setup.h"
#include "sim/simulated_station.h"

namespace {

TEST(EncoderSetup, SimulationModeRunsOnTheSimulatedTableWhoseOperatorHearsTheTones) {
  EnsureApplication();
  TSettings stored;
  stored.Quadrel_EncoderResolution = 1000;
  stored.Quadrel_SpindleHub = 5;
  // The IO library sits in a subfolder of the program folder, so the program folder is its parent.
  QDir programDir(QStringLiteral(XYLOMET_SIM_IO_DIR));  // the simulated IO library's folder
  programDir.cdUp();
  TEncoderSetup encoder(true, programDir.path(), stored);
  ASSERT_NE(encoder.Station(), nullptr);
  EXPECT_EQ(encoder.Quadrel().QuadrelType(), 3);
  EXPECT_EQ(encoder.Station()->Table().EncoderResolution(), 1000);
  EXPECT_EQ(encoder.Station()->Table().SpindleHubMm(), 5);
  // Beeps from the setup's tone output reach the simulated station's recorder, which keeps the
  // last frequency and duration.
  encoder.Tones().Beep(1500, 1);
  encoder.Tones().Beep(1200, 2);
  EXPECT_EQ(encoder.Station()->Tones().Count(), 2);
  EXPECT_EQ(encoder.Station()->Tones().Last().frequencyHz, 1200);
  EXPECT_EQ(encoder.Station()->Tones().Last().durationMs, 2);
}

// With both generations on the simulated bench, the legacy box is the one measured with, its
// counter driven by the same table.
TEST(EncoderSetup, SimulatedLegacyBoxIsFoundFirstAndCounts) {
  EnsureApplication();
  QDir programDir(QStringLiteral(XYLOMET_SIM_IO_DIR));
  programDir.cdUp();
  TEncoderSetup encoder(true, programDir.path(), TSettings{}, true);
  ASSERT_NE(encoder.Station(), nullptr);
  EXPECT_EQ(encoder.Quadrel().QuadrelType(), 2);
  EXPECT_TRUE(encoder.Quadrel().Active());
  int deliveries = 0;
  encoder.Quadrel().SetOnInData([&](TXUSBQuadrel*, int32_t, bool, bool) { ++deliveries; });
  // Mode 3 is the x4 counting mode the program's start-up uses.
  encoder.Quadrel().Initialize(3);  // x4, as the start-up sets it
  // The cycle that initialises delivers nothing; two deliveries later it is surely done.
  ASSERT_TRUE(PumpUntil([&] { return deliveries >= 2; }));
  // The absolute value is compared because this test does not fix the counting direction.
  encoder.Station()->Table().CrankSpindle(1);  // 100 counts in x4 at the default mechanics
  EXPECT_TRUE(PumpUntil([&] { return std::abs(encoder.Quadrel().Value()) == 100; }))
      << encoder.Quadrel().Value();
}

}  // namespace
