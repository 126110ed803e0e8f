// The emulated Velmor controller decoded from line states alone, with time given explicitly.
#include <gtest/gtest.h>

#include "sim/hid_iowarrior40.h"
#include "sim/simulated_hid_bus.h"
#include "sim/speed_generator.h"
#include "sim/velmor_controller.h"

namespace {

using Clock = SimulatedVelmorController::Clock;
using std::chrono::milliseconds;

// Lines with every channel off and the generator deselected, as after a reset.
constexpr std::array<uint8_t, 4> kIdle{0x07, 0x00, 0x15, 0x0B};

// Drives a generator as the program's PulseWR does: strobe low, then high again.
void BusWrite(SpeedGenerator& g, uint8_t port0, uint8_t data) {
  g.OnBus(port0, data);
  g.OnBus(port0 & ~0x20, data);
  g.OnBus(port0, data);
}

TEST(SpeedGeneratorTest, ControlWordThenLowAndHighByteGiveTheRate) {
  struct Case {
    int speed;
    uint32_t count;
  } cases[] = {{240, 0x1000}, {254, 0x0200}, {255, 0x0100}, {0, 65536}, {1, 0xFF00}};
  for (const Case& c : cases) {
    SpeedGenerator g;
    BusWrite(g, 0xF7, 0x3F);  // channel 0: low then high byte
    BusWrite(g, 0x36, 0);
    EXPECT_EQ(g.StepRate(0), 0) << "stopped until the count is complete";
    BusWrite(g, 0x36, static_cast<uint8_t>((256 - c.speed) % 256));
    EXPECT_EQ(g.Count(0), c.count) << c.speed;
    EXPECT_DOUBLE_EQ(g.StepRate(0), SpeedGenerator::kClockHz / c.count) << c.speed;
  }
}

TEST(SpeedGeneratorTest, WritesNeedTheChipSelectAndARisingStrobe) {
  SpeedGenerator g;
  BusWrite(g, 0xF7, 0x7F);  // channel 1
  // Data bytes for a channel without a control word are ignored.
  BusWrite(g, 0x36, 1);
  BusWrite(g, 0x36, 1);
  EXPECT_EQ(g.StepRate(0), 0);
  // Strobe low and high while deselected (bit 4 clear): nothing is written.
  g.OnBus(0x56, 9);
  g.OnBus(0x76 & ~0x10, 9);
  EXPECT_EQ(g.Count(1), 0u);
  // The high state alone, without a falling edge first, writes nothing either.
  EXPECT_FALSE(g.OnBus(0x76, 9));
  BusWrite(g, 0x76, 10);
  BusWrite(g, 0x76, 10);
  EXPECT_EQ(g.Count(1), 0x0A0Au);
  EXPECT_EQ(g.Count(2), 0u);
}

class VelmorTest : public ::testing::Test {
 protected:
  void Lines(std::array<uint8_t, 4> p, int atMs) { velmor_.SetLines(p, t0_ + milliseconds(atMs)); }
  // Programs channel `ch` with `speed` as a speed setting does.
  void Program(int ch, int speed, int atMs) {
    const uint8_t address = static_cast<uint8_t>(0x36 + 0x40 * ch);
    const uint8_t control = static_cast<uint8_t>(0x3F + 0x40 * ch);
    for (auto [p0, data] : {std::pair<uint8_t, uint8_t>{0xF7, control}, {address, 0},
                            {address, static_cast<uint8_t>(256 - speed)}}) {
      Lines({p0, data, ports2_, ports3_}, atMs);
      Lines({static_cast<uint8_t>(p0 & ~0x20), data, ports2_, ports3_}, atMs);
      Lines({p0, data, ports2_, ports3_}, atMs);
    }
  }
  int64_t StepsAt(int ch, int atMs) { return velmor_.Channel(ch, t0_ + milliseconds(atMs)).steps; }

  SimulatedVelmorController velmor_;
  Clock::time_point t0_ = Clock::now() + std::chrono::seconds(1);
  uint8_t ports2_ = kIdle[2], ports3_ = kIdle[3];
};

TEST_F(VelmorTest, PoweredChannelWithRunStepsAtItsRateWhileFed) {
  Program(0, 240, 0);  // 1 MHz / 4096 = 244.14 steps per second
  // Channel 0 on, direction set, run set: port 2 bit 4 low, bit 5 high; port 3 bit 4 high.
  Lines({0x36, 0, 0x25, 0x19}, 100);
  for (int t = 200; t <= 1100; t += 100) {
    // Keep-alive (port 3 bit 1) alternates every 100 ms.
    Lines({0x36, 0, 0x25, static_cast<uint8_t>((t / 100) % 2 ? 0x1B : 0x19)}, t);
  }
  EXPECT_NEAR(StepsAt(0, 1100), 244, 1);  // one second of 244.14 steps per second
  const auto first = velmor_.FirstStepTime(0);
  ASSERT_TRUE(first.has_value());
  EXPECT_NEAR(std::chrono::duration<double>(*first - (t0_ + milliseconds(100))).count(),
              1 / 244.140625, 1e-6);
  EXPECT_EQ(StepsAt(1, 1100), 0);
  EXPECT_EQ(StepsAt(2, 1100), 0);
}

TEST_F(VelmorTest, WatchdogStopsAChannelWhoseKeepAliveStops) {
  Program(2, 254, 0);  // 1953.125 steps per second
  // Channel 2 on, direction cleared, run set: port 2 bit 0 low; port 3 bit 6 high, bit 3 low.
  Lines({0xB6, 0, 0x14, 0x43}, 0);
  const auto status = velmor_.Channel(2, t0_ + milliseconds(100));
  EXPECT_TRUE(status.running);
  EXPECT_FALSE(status.direction);
  // No keep-alive change: it runs for the watchdog time and stops.
  const int watchdogMs = static_cast<int>(SimulatedVelmorController::kWatchdog.count());
  const int64_t atStop = StepsAt(2, watchdogMs);
  EXPECT_NEAR(atStop, -1953.125 * watchdogMs / 1000, 1);
  EXPECT_EQ(StepsAt(2, watchdogMs + 2000), atStop);
  EXPECT_FALSE(velmor_.Channel(2, t0_ + milliseconds(watchdogMs + 2000)).running);
  // Feeding it again restarts it.
  Lines({0xB6, 0, 0x14, 0x4B}, watchdogMs + 2000);
  EXPECT_LT(StepsAt(2, watchdogMs + 2100), atStop);
}

TEST_F(VelmorTest, ChannelWithoutPowerOrRunOrSpeedStaysStill) {
  struct Case {
    const char* what;
    bool program;
    uint8_t port2, port3;
  } cases[] = {
      {"run without power", true, 0x35, 0x1B},  // port 2 bit 4 high: power off
      {"power without run", true, 0x25, 0x09},
      {"no speed programmed", false, 0x25, 0x19},
  };
  for (const Case& c : cases) {
    SimulatedVelmorController velmor;
    const auto t0 = Clock::now() + std::chrono::seconds(1);
    if (c.program) {
      for (auto [p0, data] : {std::pair<uint8_t, uint8_t>{0xF7, 0x3F}, {0x36, 0}, {0x36, 0x10}}) {
        velmor.SetLines({p0, data, 0x15, 0x0B}, t0);
        velmor.SetLines({static_cast<uint8_t>(p0 & ~0x20), data, 0x15, 0x0B}, t0);
        velmor.SetLines({p0, data, 0x15, 0x0B}, t0);
      }
    }
    velmor.SetLines({0x36, 0, c.port2, c.port3}, t0);
    for (int t = 100; t <= 300; t += 100) {
      velmor.SetLines({0x36, 0, c.port2, static_cast<uint8_t>(c.port3 ^ 0x02)}, t0 + milliseconds(t));
    }
    EXPECT_EQ(velmor.Channel(0, t0 + milliseconds(300)).steps, 0) << c.what;
  }
}

TEST(HidIoWarrior40Test, PowersUpHighLogsReportsAndReportsPinChanges) {
  SimulatedHidBus bus;
  HidIoWarrior40 chip;
  std::vector<HidIoWarrior40::Ports> seen;
  chip.SetLineListener([&](const HidIoWarrior40::Ports& p, HidIoWarrior40::Clock::time_point) { seen.push_back(p); });
  chip.PlugInto(bus);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (HidIoWarrior40::Ports{0xFF, 0xFF, 0xFF, 0xFF}));

  // Two interfaces: the pins (5-byte reports) and the special modes (8-byte reports).
  const auto infos = bus.Enumerate();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].inputReportLength, 5);
  EXPECT_EQ(infos[1].inputReportLength, 8);
  auto backend = bus.CreateBackend();
  hid::OpenError error;
  auto pins = backend->Open(infos[0], error);
  ASSERT_TRUE(pins);

  const uint8_t report[5] = {0, 0x36, 0x00, 0x15, 0x0B};
  EXPECT_EQ(pins->Write(report, 5), 5);
  const uint8_t wrongId[5] = {1, 0, 0, 0, 0};
  EXPECT_EQ(pins->Write(wrongId, 5), -1);
  EXPECT_EQ(pins->Write(report, 4), -1);
  EXPECT_EQ(pins->Write(report, 5), 5);  // same lines: no input report
  const auto log = chip.TakeReports();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, (std::array<uint8_t, 5>{0, 0x36, 0x00, 0x15, 0x0B}));

  uint8_t in[8] = {};
  EXPECT_EQ(pins->Read(in, sizeof in, 0), 4);
  EXPECT_EQ(in[0], 0x36);
  EXPECT_EQ(in[2], 0x15);
  EXPECT_EQ(pins->Read(in, sizeof in, 10), 0);

  chip.Unplug();
  EXPECT_TRUE(bus.Enumerate().empty());
  EXPECT_EQ(pins->Write(report, 5), -1);
  EXPECT_EQ(pins->Read(in, sizeof in, 10), -1);
  EXPECT_TRUE(bus.DrainChanges());
}

}  // namespace
