// The simulated motor rig over the table's shared state: what the simulator window's process
// reads of the channels and how it holds the controller's cable.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "sim/motor_rig.h"
#include "sim/table_state.h"
#include "velmor_lines.h"

namespace {

bool WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string Events(SharedTableState& state, uint64_t* next) {
  std::string kinds;
  state.ReadBusEvents(next, [&](int64_t, char kind) { kinds += kind; });
  return kinds;
}

TEST(SimulatedMotorRigTest, PublishesItsChannelsFollowsTheCableAndLogsEveryStartAndStop) {
  std::unique_ptr<SharedTableState> state = SharedTableState::CreatePrivate();
  MotorControllerRecord& record = state->Record().motors;
  uint64_t next = 0;
  {
    SimulatedMotorRig rig(nullptr, state.get());
    EXPECT_EQ(record.present.load(), 1u);
    EXPECT_FALSE(rig.PluggedIn());

    // The window's process plugs the cable in by the record alone.
    record.cableWanted = 1;
    ASSERT_TRUE(WaitUntil([&] {
      return record.pluggedIn.load() == 1 && rig.Bus().Enumerate().size() == 2;
    }));
    auto backend = rig.Bus().CreateBackend();
    hid::OpenError error;
    std::unique_ptr<hid::Device> pins = backend->Open(rig.Bus().Enumerate()[0], error);
    ASSERT_TRUE(pins);
    ProgramChannel0(*pins, 1000);
    WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunSet);
    const MotorControllerRecord::Channel& ch0 = record.channels[0];
    ASSERT_TRUE(WaitUntil([&] { return ch0.steps.load() >= 20; }));
    EXPECT_EQ(ch0.powered.load(), 1u);
    EXPECT_EQ(ch0.direction.load(), 1u);
    EXPECT_EQ(ch0.running.load(), 1u);
    EXPECT_DOUBLE_EQ(ch0.stepRate.load(), 1000.0);
    EXPECT_EQ(record.channels[1].powered.load(), 0u);
    EXPECT_EQ(record.channels[1].running.load(), 0u);

    // A stop and a start written back to back (a key's release and press) both reach the log,
    // however soon they follow each other; then the channel stops.
    WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunCleared);
    WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunSet);
    WriteLines(*pins, 0x36, 0x03, kChannel0OnUp, kRunCleared);
    ASSERT_TRUE(WaitUntil([&] { return ch0.running.load() == 0; }));
    EXPECT_EQ(Events(*state, &next), "XxXx");

    // A program that plugs the cable in itself says so in the record: the drive keeps it in.
    record.cableWanted = 0;
    ASSERT_TRUE(WaitUntil([&] { return !rig.PluggedIn() && record.pluggedIn.load() == 0; }));
    rig.PlugIn();
    EXPECT_EQ(record.cableWanted.load(), 1u);
    std::this_thread::sleep_for(SimulatedMotorRig::kDriveTick * 20);
    EXPECT_TRUE(rig.PluggedIn());
  }
  EXPECT_EQ(record.present.load(), 0u);  // the program's controller has gone
  EXPECT_EQ(record.pluggedIn.load(), 0u);
}

}  // namespace
