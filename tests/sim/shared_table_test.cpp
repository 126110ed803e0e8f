// The table's state shared between processes: what the simulator window's process does at the
// table reaches the program's boxes at once, with no help from the program's threads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sim/simulated_station.h"

namespace {

// Programs the box's chip through its pins as the component does: x4, inputs on, count 0x7F0000.
void ProgramChip(SimulatedQuadrelBox& box) {
  auto strobe = [&](uint8_t value, uint8_t idle) {
    for (uint8_t lines : {idle, uint8_t(idle & ~1), idle}) box.WritePorts(value, lines);
  };
  for (uint8_t word : {0x20, 0x68, 0xA0, 0xC3, 0x01}) strobe(word, 0x0F);
  for (uint8_t byte : {0x00, 0x00, 0x7F}) strobe(byte, 0x0B);
  strobe(0x08, 0x0F);
}

}  // namespace

TEST(SharedTable, AnotherProcessCranksAndPressesTheTriggerOfThisProcesssBox) {
  std::shared_ptr<SharedTableState> state = SharedTableState::CreateNamed(SharedTableState::NewName());
  ASSERT_NE(state, nullptr);
  SimulatedStation station(100, 1, 5, 20, state);
  SimulatedQuadrelBox& box = station.Box().Circuit();
  ProgramChip(box);
  ASSERT_EQ(box.Chip().Counter(), 0x7F0000u);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The operator's process: its own mapping and table, built from the record alone.
    std::shared_ptr<SharedTableState> opened = SharedTableState::OpenNamed(state->Name());
    if (!opened) _exit(2);
    SimulatedMeasuringTable table(SimulatedStation::SampleOf(opened->Record()), opened);
    if (table.Sample().Rings().size() != 20) _exit(3);
    table.CrankSpindle(2.5);
    table.SetTriggerPressed(true);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_DOUBLE_EQ(station.Table().StagePosition(), 2.5);
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - 250);  // every edge counted, x4 at 100 per turn
  EXPECT_EQ(box.ReadPins().second & 0x80, 0x80);
  // Once the name is taken away nobody else can open the record; this process keeps it.
  state->RemoveName();
  EXPECT_EQ(SharedTableState::OpenNamed(state->Name()), nullptr);
  station.Table().SetTriggerPressed(false);
  EXPECT_EQ(box.ReadPins().second & 0x80, 0);
}

TEST(SharedTable, StageMotorMovesTheStageInRealTimeUntilStopped) {
  SimulatedStation station(100, 1, 5, 20);
  SimulatedQuadrelBox& box = station.Box().Circuit();
  ProgramChip(box);
  station.Table().SetStageSpeed(20.0);  // mm per second
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  station.Table().SetStageSpeed(0.0);
  const double stopped = station.Table().StagePosition();
  EXPECT_GE(stopped, 2.0);
  EXPECT_LT(stopped, 20.0);  // not run away
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(station.Table().StagePosition(), stopped);
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - static_cast<uint32_t>(station.Table().EncoderEdge()));
  // Backwards, and a crank while the motor runs adds to its travel.
  station.Table().SetStageSpeed(-20.0);
  station.Table().CrankSpindle(1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  station.Table().SetStageSpeed(0.0);
  EXPECT_LE(station.Table().StagePosition(), stopped);  // 1 mm on, at least 1 mm back
  EXPECT_EQ(box.Chip().Counter(), 0x7F0000u - static_cast<uint32_t>(station.Table().EncoderEdge()));
}

TEST(SharedTable, BoxesLogLatchesPresetLoadsAndTheTriggerOncePerLatch) {
  SimulatedStation station(100, 1, 5, 20);
  SimulatedQuadrelBox& box = station.Box().Circuit();
  uint64_t next = 0;
  std::string kinds;
  auto read = [&] {
    station.Table().State().ReadBusEvents(&next, [&](int64_t, char kind) { kinds += kind; });
  };
  ProgramChip(box);  // ends with the preset load
  read();
  EXPECT_EQ(kinds, "P");
  auto latch = [&] {
    for (uint8_t lines : {0x0F, 0x0E, 0x0F}) box.WritePorts(0x03, lines);
  };
  station.Table().SetTriggerPressed(true);
  latch();
  box.ReadPins();
  box.ReadPins();  // the same latch: the trigger is logged once
  latch();
  box.ReadPins();
  read();
  EXPECT_EQ(kinds, "PLTLT");
}
