#include <gtest/gtest.h>

#include "sim/counter_chip.h"
#include "sim/measuring_table.h"
#include "sim/quadrel_box.h"

namespace {

// Drives the chip's pins the way a box does: a strobed control word or data byte, and a read.
void WriteControl(CounterChip& chip, uint8_t word) {
  chip.SetBusLines(word, true, true, true);
  chip.SetBusLines(word, false, true, true);
  chip.SetBusLines(word, true, true, true);
}

void WriteData(CounterChip& chip, uint8_t byte) {
  chip.SetBusLines(byte, true, false, true);
  chip.SetBusLines(byte, false, false, true);
  chip.SetBusLines(byte, true, false, true);
}

uint8_t ReadData(CounterChip& chip) {
  chip.SetBusLines(0xFF, true, false, false);
  const uint8_t byte = chip.DrivenData().value_or(0xEE);
  chip.SetBusLines(0xFF, true, false, true);
  return byte;
}

void Program(CounterChip& chip, uint8_t quadMode) {
  for (uint8_t w : {uint8_t{0x20}, uint8_t{0x68}, uint8_t{0xA0}, uint8_t(0xC0 + quadMode)})
    WriteControl(chip, w);
}

void Preset(CounterChip& chip, uint32_t count) {
  WriteControl(chip, 0x01);
  for (int i = 0; i < 3; ++i) WriteData(chip, static_cast<uint8_t>(count >> (8 * i)));
  WriteControl(chip, 0x08);
}

uint32_t ReadCount(CounterChip& chip) {
  WriteControl(chip, 0x03);
  uint32_t count = 0;
  for (int i = 0; i < 3; ++i) count |= uint32_t{ReadData(chip)} << (8 * i);
  return count;
}

// Moves the A/B lines through `edges` phase changes (negative: backwards) from phase `phase`.
int Turn(CounterChip& chip, int phase, int edges) {
  static constexpr bool kA[4] = {false, true, true, false};
  static constexpr bool kB[4] = {false, false, true, true};
  for (int i = 0; i < std::abs(edges); ++i) {
    phase = (phase + (edges > 0 ? 1 : 3)) % 4;
    chip.SetQuadratureInputs(kA[phase], kB[phase]);
  }
  return phase;
}

}  // namespace

TEST(CounterChip, PresetLatchAndBytePointerRoundTrip) {
  CounterChip chip;
  Program(chip, 3);
  Preset(chip, 0x7F0000);
  EXPECT_EQ(chip.Counter(), 0x7F0000u);
  EXPECT_EQ(ReadCount(chip), 0x7F0000u);
  Preset(chip, 0x7EFB2E);
  EXPECT_EQ(chip.PresetRegister(), 0x7EFB2Eu);
  EXPECT_EQ(ReadCount(chip), 0x7EFB2Eu);
  // The latch holds the count of the moment it was taken.
  chip.ForceCounter(5);
  EXPECT_EQ(chip.OutputLatch(), 0x7EFB2Eu);
  // Master reset clears every register and stops the inputs.
  WriteControl(chip, 0x20);
  EXPECT_EQ(chip.Counter(), 0u);
  EXPECT_EQ(chip.PresetRegister(), 0u);
  EXPECT_FALSE(chip.InputsEnabled());
  EXPECT_EQ(chip.QuadratureMode(), 0);
}

TEST(CounterChip, ChipDrivesTheBusOnlyWhileReadingData) {
  CounterChip chip;
  Program(chip, 3);
  Preset(chip, 0x123456);
  WriteControl(chip, 0x03);
  EXPECT_FALSE(chip.DrivenData().has_value());
  chip.SetBusLines(0xFF, true, false, false);
  EXPECT_EQ(chip.DrivenData(), uint8_t{0x56});
  chip.SetBusLines(0xFF, true, false, false);  // RD held low: no advance
  EXPECT_EQ(chip.DrivenData(), uint8_t{0x56});
  chip.SetBusLines(0xFF, true, false, true);
  EXPECT_EQ(chip.BytePointer(), 1);
}

TEST(CounterChip, QuadratureModesCountEdgesAndReturnToTheSameCount) {
  struct Case {
    uint8_t mode;
    int edges;
    int64_t expected;
  };
  // 40 edges are 10 encoder lines; phases start at 0 (A low, B low).
  for (const Case c : {Case{3, 40, 40}, Case{2, 40, 20}, Case{1, 40, 10}, Case{3, -7, -7},
                       Case{2, -7, -3}, Case{1, -7, -1}, Case{1, 3, 1}, Case{0, 40, 0}}) {
    CounterChip chip;
    Program(chip, c.mode);
    Preset(chip, 1000);
    const int phase = Turn(chip, 0, c.edges);
    EXPECT_EQ(int64_t{chip.Counter()} - 1000, c.expected) << "mode " << int(c.mode) << " edges " << c.edges;
    Turn(chip, phase, -c.edges);
    EXPECT_EQ(chip.Counter(), 1000u) << "mode " << int(c.mode) << " back";
  }
}

TEST(CounterChip, CountsWrapAt24BitsAndIgnoreSkippedPhases) {
  CounterChip chip;
  Program(chip, 3);
  Preset(chip, 0);
  Turn(chip, 0, -1);
  EXPECT_EQ(chip.Counter(), 0xFFFFFFu);
  Turn(chip, 3, 2);
  EXPECT_EQ(chip.Counter(), 1u);
  chip.SetQuadratureInputs(true, true);  // phase 1 -> 2 is one edge
  EXPECT_EQ(chip.Counter(), 2u);
  chip.SetQuadratureInputs(false, false);  // 2 -> 0 skips a phase: not decodable
  EXPECT_EQ(chip.Counter(), 2u);
}

TEST(CounterChip, InputsDisabledUntilTheInputControlWord) {
  CounterChip chip;
  WriteControl(chip, 0xC3);
  Turn(chip, 0, 8);
  EXPECT_EQ(chip.Counter(), 0u);
}

TEST(SimulatedTable, StageTravelReachesTheChipThroughTheEncoder) {
  SimulatedMeasuringTable table(WoodSample::Synthetic(3, 5), 100, 1);
  SimulatedQuadrelBox box(table, PortElectronics::Tristate, 0x02);
  // Program the mounted chip through its port pins: x4, preset 0x7F0000.
  auto control = [&](uint8_t w) {
    box.WritePort(0, w);
    for (uint8_t l : {13, 12, 13}) box.WritePort(1, l);
  };
  auto data = [&](uint8_t d) {
    box.WritePort(0, d);
    for (uint8_t l : {9, 8, 9}) box.WritePort(1, l);
  };
  for (uint8_t w : {0x20, 0x68, 0xA0, 0xC3}) control(w);
  control(0x01);
  for (uint8_t d : {0x00, 0x00, 0x7F}) data(d);
  control(0x08);
  table.CrankSpindle(2.5);  // 2.5 mm at 1 mm per turn, 100 counts per turn: 250 counts down
  EXPECT_DOUBLE_EQ(table.StagePosition(), 2.5);
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 250);
  table.MoveStageTo(1.0);
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 100);
  table.SetMechanics(1000, 5);  // another encoder mounted: position kept, nothing counted
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 100);
  table.CrankSpindle(1);  // 5 mm, 1000 counts
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 1100);
  EXPECT_DOUBLE_EQ(table.StagePosition(), 6.0);
  // Small cranks add up to whole counts, without a count lost to rounding on the way.
  table.SetMechanics(100, 1);
  for (int step = 0; step < 7; ++step) table.CrankSpindle(0.01);
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 1107);
}

TEST(SimulatedTable, PortElectronicsAndTriggerBit) {
  SimulatedMeasuringTable table(WoodSample::Synthetic(3, 5));
  SimulatedQuadrelBox v3(table, PortElectronics::QuasiBidirectional, 0x80);
  SimulatedQuadrelBox legacy(table, PortElectronics::Tristate, 0x02);
  // Not reading: the quasi-bidirectional port reads what was written, so does the tristate one.
  v3.WritePorts(0x5A, 0x09);
  legacy.WritePorts(0x5A, 0x09);
  EXPECT_EQ(v3.ReadPins(), std::make_pair(uint8_t{0x5A}, uint8_t{0x09}));
  EXPECT_EQ(legacy.ReadPins(), std::make_pair(uint8_t{0x5A}, uint8_t{0x09}));
  table.SetTriggerPressed(true);
  EXPECT_EQ(v3.ReadPins().second, 0x89);
  EXPECT_EQ(legacy.ReadPins().second, 0x0B);
  // Reading a floating bus: pull-ups give 0xFF on both.
  v3.SetBusFloating(true);
  legacy.SetBusFloating(true);
  v3.WritePorts(0xFF, 0x01);
  legacy.WritePorts(0x00, 0x01);
  EXPECT_EQ(v3.ReadPins().first, 0xFF);
  EXPECT_EQ(legacy.ReadPins().first, 0xFF);
}

TEST(WoodSample, BordersFollowTheRingWidths) {
  const WoodSample sample(1.0, {{0.6, 0.4}, {1.5, 0.5}});
  EXPECT_DOUBLE_EQ(sample.RingStart(1), 2.0);
  EXPECT_DOUBLE_EQ(sample.EarlywoodEnd(1), 3.5);
  EXPECT_DOUBLE_EQ(sample.RingEnd(1), 4.0);
  EXPECT_GT(sample.Lightness(1.1), sample.Lightness(1.9));  // earlywood lighter than latewood
  const WoodSample a = WoodSample::Synthetic(7, 30), b = WoodSample::Synthetic(7, 30);
  ASSERT_EQ(a.Rings().size(), 30u);
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_DOUBLE_EQ(a.Rings()[i].earlywoodMm, b.Rings()[i].earlywoodMm);
    EXPECT_GE(a.Rings()[i].WidthMm(), 0.4);
    EXPECT_LE(a.Rings()[i].WidthMm(), 2.5);
  }
}
