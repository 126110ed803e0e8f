// The encoder component against the emulated counter chip, through its real polling thread,
// the simulated IO library (loaded by file name) and the simulated legacy driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "quadrel_test_support.h"
#include "sim/quadrel_boxes.h"

namespace {

constexpr int32_t kZero = 0x7F0000;

TrafficEntry Io(uint8_t port0, uint8_t port1) { return {'W', {0x00, port0, port1}}; }
TrafficEntry PortWrite(uint8_t port, uint8_t value) { return {'W', {0x15, port, value}}; }
TrafficEntry PortRead(uint8_t port) { return {'R', {0x14, port, 0x00}}; }

// Expected bus traffic of the version-3 box (pipe 0 reports only) and of the legacy box.
struct V3 {
  static void Control(std::vector<TrafficEntry>& out, uint8_t c) {
    for (uint8_t l : {0x0F, 0x0E, 0x0F}) out.push_back(Io(c, l));
  }
  static void Data(std::vector<TrafficEntry>& out, uint8_t d) {
    for (uint8_t l : {0x0B, 0x0A, 0x0B}) out.push_back(Io(d, l));
  }
  static void Read(std::vector<TrafficEntry>& out) {
    Control(out, 0x03);
    for (int i = 0; i < 3; ++i) {
      out.push_back(Io(0xFF, 0x09));
      out.push_back(Io(0xFF, 0x01));
    }
  }
};

struct Legacy {
  static void Control(std::vector<TrafficEntry>& out, uint8_t c) {
    out.push_back(PortWrite(0, c));
    for (uint8_t l : {13, 12, 13}) out.push_back(PortWrite(1, l));
  }
  static void Data(std::vector<TrafficEntry>& out, uint8_t d) {
    out.push_back(PortWrite(0, d));
    for (uint8_t l : {9, 8, 9}) out.push_back(PortWrite(1, l));
  }
  static void Read(std::vector<TrafficEntry>& out) {
    Control(out, 0x02);
    Control(out, 0x01);
    out.push_back(PortWrite(1, 5));
    for (int i = 0; i < 3; ++i) {
      out.push_back(PortWrite(1, 1));
      out.push_back(PortRead(0));
      out.push_back(PortWrite(1, 9));
    }
    out.push_back(PortRead(1));
  }
};

template <typename Box>
void Preset(std::vector<TrafficEntry>& out, uint32_t n) {
  Box::Control(out, 0x01);
  Box::Data(out, n % 256);
  Box::Data(out, (n % 65536) / 256);
  Box::Data(out, n / 65536);
  Box::Control(out, 0x08);
}

template <typename Box>
void Init(std::vector<TrafficEntry>& out, uint8_t mode) {
  for (uint8_t c : {0x20, 0x68, 0xA0}) Box::Control(out, c);
  Box::Control(out, 0xC0 + mode);
  Preset<Box>(out, kZero);
}

// The version-3 traffic without the pin-state exchanges (their replies depend on the count).
std::vector<TrafficEntry> PortWrites(std::vector<TrafficEntry> log) {
  std::erase_if(log, [](const TrafficEntry& e) { return e.kind != 'W'; });
  return log;
}

long CountKind(const std::vector<TrafficEntry>& log, char kind) {
  return std::count_if(log.begin(), log.end(), [kind](const TrafficEntry& e) { return e.kind == kind; });
}

class QuadrelTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  std::unique_ptr<TXUSBQuadrel> Make(const TQuadrelEnvironment& environment) {
    auto quadrel = std::make_unique<TXUSBQuadrel>(environment);
    quadrel->SetWaitState(0);
    quadrel->SetThreadIdle(0);
    recorder.Attach(*quadrel);
    return quadrel;
  }
  std::unique_ptr<TXUSBQuadrel> Make() { return Make(SimulatedEnvironment(legacyDriver)); }

  SimulatedMeasuringTable table{WoodSample::Synthetic(1, 20), 100, 1};
  SimulatedLegacyUsbDriver legacyDriver;
  DeliveryRecorder recorder;
};

TEST_F(QuadrelTest, DetectsEachBoxAndNone) {
  struct Case {
    const char* name;
    bool otherIoWarrior, v3, legacy;
    int32_t type;
    QString friendly;
    int32_t index, count;
  };
  const Case cases[] = {
      {"none", false, false, false, 0, "n/c", 0, 0},
      {"v3", false, true, false, 3, "µQuadrel v3 Serial #6699 [64bit]", 1, 1},
      {"v3 behind another chip", true, true, false, 3, "µQuadrel v3 Serial #6699 [64bit]", 2, 2},
      {"legacy", false, false, true, 2, "USB Quadrel/µQuadrel [64bit]", 0, 0},
      {"both: legacy wins", false, true, true, 2, "USB Quadrel/µQuadrel [64bit]", 1, 1},
  };
  for (const Case& c : cases) {
    SimulatedIoWarrior other(kIowProductId40, "00000001");
    SimulatedQuadrelV3Box v3(table, "00001A2B");
    SimulatedLegacyQuadrelBox legacy(table);
    if (c.otherIoWarrior) other.PlugIn();
    if (c.v3) v3.PlugIn();
    if (c.legacy) legacy.PlugIn();
    auto quadrel = Make();
    EXPECT_EQ(quadrel->QuadrelType(), c.type) << c.name;
    EXPECT_EQ(quadrel->Active(), c.type != 0) << c.name;
    EXPECT_EQ(quadrel->FriendlyName(), c.friendly) << c.name;
    EXPECT_EQ(quadrel->USBError(), c.type ? 0 : -1) << c.name;
    EXPECT_EQ(quadrel->GetLastError(), quadrel->USBError()) << c.name;
    EXPECT_EQ(quadrel->IOWDeviceIndex(), c.index) << c.name;
    EXPECT_EQ(quadrel->IOWDeviceCount(), c.count) << c.name;
    const Delivery first = recorder.Next();
    EXPECT_EQ(first.valid, c.type != 0) << c.name;
    // A box unplugged later goes unnoticed until the connection is checked again.
    v3.Unplug();
    legacy.Unplug();
    EXPECT_EQ(quadrel->QuadrelType(), c.type) << c.name;
    EXPECT_FALSE(quadrel->CheckConnection(true)) << c.name;
    EXPECT_EQ(quadrel->FriendlyName(), "n/c") << c.name;
  }
}

TEST_F(QuadrelTest, NoBoxAndNoLibraryKeepsDeliveringInvalidPolls) {
  auto quadrel = Make({"/nonexistent-folder", &legacyDriver});
  EXPECT_FALSE(quadrel->IoLibraryLoaded());
  EXPECT_EQ(quadrel->IoLibraryPath(), "/nonexistent-folder/talmeric_io64.so");
  EXPECT_FALSE(quadrel->Active());
  EXPECT_EQ(quadrel->FriendlyName(), "n/c");
  EXPECT_EQ(quadrel->USBError(), -1);
  recorder.Next(3);
  for (const Delivery& d : recorder.deliveries) {
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.value, kZero);  // the untouched first datagram: count 0
  }
}

TEST_F(QuadrelTest, VersionThreeBoxSequencesByteForByte) {
  SimulatedQuadrelV3Box box(table, "00001A2B");
  box.PlugIn();
  recorder.traffic = &box.Traffic();
  auto quadrel = Make();
  const Delivery first = recorder.Next();
  std::vector<TrafficEntry> expected;
  Init<V3>(expected, 1);  // the mode of a new component until Initialize says otherwise
  V3::Read(expected);
  const std::vector<TrafficEntry> log = recorder.chunks.at(0);
  EXPECT_EQ(HexDump(PortWrites(log)), HexDump(expected));
  EXPECT_EQ(CountKind(log, 'S'), 9);  // three pin-state exchanges per byte
  EXPECT_EQ(CountKind(log, 'R'), 9);
  EXPECT_TRUE(first.valid);
  EXPECT_EQ(first.value, 0);
  EXPECT_EQ(box.Circuit().Chip().QuadratureMode(), 1);
}

TEST_F(QuadrelTest, LegacyBoxSequencesByteForByte) {
  SimulatedLegacyQuadrelBox box(table);
  box.PlugIn();
  recorder.traffic = &box.Traffic();
  auto quadrel = Make();
  recorder.Next(2);
  std::vector<TrafficEntry> expected;
  Init<Legacy>(expected, 1);
  Legacy::Read(expected);
  EXPECT_EQ(HexDump(recorder.chunks.at(0)), HexDump(expected));
  // A count read alone: 19 port accesses.
  expected.clear();
  Legacy::Read(expected);
  EXPECT_EQ(HexDump(recorder.chunks.at(1)), HexDump(expected));
}

TEST_F(QuadrelTest, ValueDirectionAndTriggerOnBothBoxes) {
  for (const bool legacyBox : {false, true}) {
    SCOPED_TRACE(legacyBox ? "legacy" : "v3");
    SimulatedMeasuringTable t(WoodSample::Synthetic(2, 10), 100, 1);
    SimulatedQuadrelV3Box v3(t, "0000BEEF");
    SimulatedLegacyQuadrelBox legacy(t);
    legacyBox ? legacy.PlugIn() : v3.PlugIn();
    auto quadrel = Make();
    quadrel->Initialize(3);
    recorder.Next();
    t.CrankSpindle(2.5);  // 250 counts, the counter counting down as the stage advances
    EXPECT_EQ(recorder.Next(2).value, 250);
    EXPECT_EQ(quadrel->RawValue(), kZero - 250);
    EXPECT_EQ(quadrel->RawA(), (kZero - 250) & 0xFF);
    quadrel->SetDirection(true);
    EXPECT_EQ(recorder.Next().value, -250);
    t.SetTriggerPressed(true);
    Delivery d = recorder.Next(2);
    EXPECT_TRUE(d.triggered);
    EXPECT_TRUE(quadrel->Trigger());
    t.SetTriggerPressed(false);
    d = recorder.Next(2);
    EXPECT_FALSE(d.triggered);
    EXPECT_TRUE(d.valid);
  }
}

TEST_F(QuadrelTest, PresetWritesTheCountAndRaisesNoEventOfItsOwn) {
  for (const bool legacyBox : {false, true}) {
    SCOPED_TRACE(legacyBox ? "legacy" : "v3");
    SimulatedQuadrelV3Box v3(table, "00000010");
    SimulatedLegacyQuadrelBox legacy(table);
    legacyBox ? legacy.PlugIn() : v3.PlugIn();
    recorder.traffic = legacyBox ? &legacy.Traffic() : &v3.Traffic();
    recorder.deliveries.clear();
    recorder.chunks.clear();
    auto quadrel = Make();
    recorder.Next();
    ASSERT_TRUE(quadrel->SetValue(1234));
    ASSERT_TRUE(PumpUntil([&] { return recorder.deliveries.back().value == 1234; }));
    // One pump may serve several deliveries: look at the first that carries the preset.
    const auto preset = std::find_if(recorder.deliveries.begin(), recorder.deliveries.end(),
                                     [](const Delivery& d) { return d.value == 1234; });
    const auto at = static_cast<std::size_t>(preset - recorder.deliveries.begin());
    std::vector<TrafficEntry> expected;
    if (legacyBox) {
      Preset<Legacy>(expected, kZero - 1234);
      Legacy::Read(expected);
    } else {
      Preset<V3>(expected, kZero - 1234);  // bytes 0x2E, 0xFB, 0x7E
      V3::Read(expected);
    }
    // The preset cycle raised no event: its traffic and the next read's form one chunk.
    EXPECT_EQ(HexDump(PortWrites(recorder.chunks.at(at))), HexDump(PortWrites(expected)));
    // A count outside the 24-bit counter is refused.
    EXPECT_FALSE(quadrel->SetValue(-8454144));
    EXPECT_TRUE(quadrel->SetValue(-8454143));
    quadrel->SetDirection(true);
    EXPECT_FALSE(quadrel->SetValue(8454144));
    quadrel.reset();
    recorder.traffic = nullptr;
  }
}

TEST_F(QuadrelTest, PresetRequestedDuringPendingInitialisationFollowsIt) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  recorder.traffic = &box.Traffic();
  auto quadrel = Make();
  // The first cycle, the initialisation, waits for the UI thread, which is busy here.
  quadrel->Initialize(2);
  ASSERT_TRUE(quadrel->SetValue(500));
  recorder.Next();
  // Neither the initialisation nor the preset raised an event: the first delivery carries both.
  EXPECT_EQ(recorder.deliveries.front().value, 500);
  std::vector<TrafficEntry> expected;
  Init<V3>(expected, 2);
  Preset<V3>(expected, kZero - 500);
  V3::Read(expected);
  EXPECT_EQ(HexDump(PortWrites(recorder.chunks.at(0))), HexDump(expected));
}

TEST_F(QuadrelTest, InitializeWhileTheInitialisationRunsIsNotLost) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  auto quadrel = Make();  // its first cycle, the x1 initialisation, waits for this thread
  // The main window asks for x4 right after the first initialisation; here it asks while that
  // one runs (its first bus write), the same moment for the polling thread.
  // The observer also sees the polling thread's later reads, and may still run after removal.
  std::atomic<bool> asked{false};
  box.Traffic().SetObserver([&](const TrafficEntry&) {
    if (!asked.exchange(true)) quadrel->Initialize(2);
  });
  recorder.Next();
  box.Traffic().SetObserver(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_EQ(box.Circuit().Chip().QuadratureMode(), 2);
}

TEST_F(QuadrelTest, FloatingBusIsDeliveredInvalid) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  auto quadrel = Make();
  recorder.Next();
  box.Circuit().SetBusFloating(true);
  Delivery d = recorder.Next(2);
  EXPECT_FALSE(d.valid);
  EXPECT_EQ(d.value, kZero - 0xFFFFFF);
  EXPECT_FALSE(quadrel->ValidData());
  box.Circuit().SetBusFloating(false);
  d = recorder.Next(2);
  EXPECT_TRUE(d.valid);
  EXPECT_EQ(d.value, 0);
}

TEST_F(QuadrelTest, InitializeSwitchesTheModeAndRezeroes) {
  SimulatedLegacyQuadrelBox box(table);
  box.PlugIn();
  auto quadrel = Make();
  quadrel->Initialize(3);
  recorder.Next();
  table.CrankSpindle(1);
  EXPECT_EQ(recorder.Next(2).value, 100);
  quadrel->SetQuadmode(1);  // no effect
  EXPECT_EQ(quadrel->Quadmode(), 3);
  quadrel->Initialize(2);
  EXPECT_EQ(recorder.Next(2).value, 0);
  EXPECT_EQ(box.Circuit().Chip().QuadratureMode(), 2);
  table.CrankSpindle(1);  // 100 edges, half of them counted in x2
  EXPECT_EQ(recorder.Next(2).value, 50);
}

TEST_F(QuadrelTest, PrioritySurvivesTotalReset) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  auto quadrel = Make();
  quadrel->Initialize(3);
  recorder.Next();
  quadrel->SetPriority(0);
  const NativeThreadId first = quadrel->PollingThreadId();
  // Low is five steps below the process's own priority (also when the tests run under nice).
  const int low = std::min(ThreadNiceness(CurrentNativeThreadId()) + 5, 19);
  EXPECT_EQ(ThreadNiceness(first), low);
  table.CrankSpindle(1);
  EXPECT_EQ(recorder.Next(2).value, 100);
  quadrel->TotalReset();
  const NativeThreadId second = quadrel->PollingThreadId();
  EXPECT_NE(first, second);
  EXPECT_EQ(quadrel->Priority(), 0);
  EXPECT_EQ(ThreadNiceness(second), low);
  EXPECT_TRUE(quadrel->Active());
  EXPECT_EQ(recorder.Next().value, 0);  // the new thread initialised the counter again
}

// Waits, without serving the UI thread, until the polling thread has read the count again since
// the last delivery: it then stands in the hand-over of that read's delivery.
bool BlockedInNextDelivery(TrafficLog& traffic) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  long replies = 0;
  while (replies < 9) {  // the pin-state replies of one count read
    if (std::chrono::steady_clock::now() > limit) return false;
    replies += CountKind(traffic.Take(), 'R');
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(QuadrelTest, ResetAndDestructionServePendingHandOvers) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  recorder.traffic = &box.Traffic();  // each delivery takes the traffic that led to it
  for (int round = 0; round < 3; ++round) {
    auto quadrel = Make();
    recorder.Next();
    ASSERT_TRUE(BlockedInNextDelivery(box.Traffic()));
    quadrel->TotalReset();  // would hang if the reset did not serve the pending delivery
    EXPECT_TRUE(quadrel->Active());
    recorder.Next();
    ASSERT_TRUE(BlockedInNextDelivery(box.Traffic()));
    quadrel.reset();  // likewise for destruction
  }
}

TEST_F(QuadrelTest, ErrorInAHandlerIsReportedAndPollingGoesOn) {
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  auto quadrel = Make();
  QStringList errors;
  quadrel->SetOnError([&](const QString& message) { errors << message; });
  int calls = 0;
  quadrel->SetOnInData([&](TXUSBQuadrel*, int32_t, bool, bool) {
    if (++calls == 1) throw std::runtime_error("frame capture failed");
  });
  ASSERT_TRUE(PumpUntil([&] { return calls >= 3; }));
  EXPECT_EQ(errors, QStringList{"frame capture failed"});
}

// Where a version-3 count read stands, as the box sees its requests: after the latch (control
// word 0x03) come, per byte, RD high, RD low and three pin-state requests.
struct ReadPosition {
  int rdLow = 0;        // RD-low reports since the latch (1 to 3: the byte being read)
  int pinRequests = 0;  // pin-state requests since the latch (1 to 9)
  bool latched = false;
  void See(const TrafficEntry& e) {
    if (e.kind == 'W' && e.bytes[1] == 0x03 && e.bytes[2] == 0x0F && !latched) {
      latched = true;
      rdLow = pinRequests = 0;
    } else if (e.kind == 'W' && e.bytes[1] == 0xFF && e.bytes[2] == 0x01) {
      ++rdLow;
    } else if (e.kind == 'S') {
      ++pinRequests;
    } else if (e.kind == 'W' && e.bytes[1] != 0xFF) {
      latched = false;  // the second and third reports of the latch strobe, or other traffic
    }
  }
};

// Each of the nine pin reads of a poll serves its own purpose: the byte comes from the second
// read of its three, the trigger from the first read of the high byte, which still shows the
// pins from before that byte's RD strobe. One poll at a time is disturbed at the box, and the
// delivery of that poll shows whether the component took the right read.
TEST_F(QuadrelTest, EachPinReadOfAPollServesItsPurpose) {
  enum class Disturb { Nothing, TriggerOnlyAtHighFirstRead, TriggerAllButHighFirstRead,
                       BusFloatsAtThirdReads };
  struct Case {
    const char* name;
    Disturb disturb;
    bool triggered;
  };
  const Case cases[] = {
      {"undisturbed", Disturb::Nothing, false},
      {"trigger seen only by the high byte's first read", Disturb::TriggerOnlyAtHighFirstRead, true},
      {"trigger seen by every read but that one", Disturb::TriggerAllButHighFirstRead, false},
      {"bus floating during each byte's third read", Disturb::BusFloatsAtThirdReads, false},
  };
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  auto quadrel = Make();
  quadrel->Initialize(3);
  std::atomic<int> delivered{0};
  quadrel->SetOnInData([&](TXUSBQuadrel*, int32_t v, bool t, bool ok) {
    recorder.deliveries.push_back({v, t, ok});
    ++delivered;
  });
  recorder.Next(2);
  table.CrankSpindle(1.23);
  recorder.Next(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> target{-1};
    std::atomic<bool> armed{true};
    ReadPosition at;
    box.Traffic().SetObserver([&](const TrafficEntry& e) {
      at.See(e);
      if (!armed) return;
      const bool highFirstWindow = at.rdLow == 3 && at.pinRequests == 6;
      if (at.latched && e.kind == 'W' && e.bytes[2] == 0x0F && at.rdLow == 0) {
        target = delivered.load();  // this poll's delivery comes next
        if (c.disturb == Disturb::TriggerAllButHighFirstRead) table.SetTriggerPressed(true);
      }
      if (target < 0) return;
      switch (c.disturb) {
        case Disturb::TriggerOnlyAtHighFirstRead:
          // Pressed as the high byte's RD strobe goes out, released at the next pin request.
          table.SetTriggerPressed(highFirstWindow && e.kind == 'W');
          break;
        case Disturb::TriggerAllButHighFirstRead:
          table.SetTriggerPressed(!(highFirstWindow && e.kind == 'W'));
          break;
        case Disturb::BusFloatsAtThirdReads:
          box.Circuit().SetBusFloating(e.kind == 'S' && at.pinRequests % 3 == 0);
          if (e.kind == 'W') box.Circuit().SetBusFloating(false);
          break;
        case Disturb::Nothing: break;
      }
      if (e.kind == 'R' && at.pinRequests == 9) {
        armed = false;
        table.SetTriggerPressed(false);
        box.Circuit().SetBusFloating(false);
      }
    });
    ASSERT_TRUE(PumpUntil([&] { return !armed && target >= 0 &&
                                       static_cast<int>(recorder.deliveries.size()) > target; }));
    box.Traffic().SetObserver(nullptr);
    const Delivery d = recorder.deliveries.at(static_cast<std::size_t>(target.load()));
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.value, 123);
    EXPECT_EQ(d.triggered, c.triggered);
    recorder.Next(2);  // the trigger released again before the next case
  }
}

// A count of 0 comes from a box that did not answer: the poll keeps the last trigger state.
TEST_F(QuadrelTest, CountZeroKeepsTheTriggerOfTheReadBefore) {
  struct Case {
    bool before, pressedAtZero;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.before ? "pressed before" : "released before");
    SimulatedQuadrelV3Box box(table, "00000010");
    box.PlugIn();
    auto quadrel = Make();
    table.SetTriggerPressed(c.before);
    EXPECT_EQ(recorder.Next(2).triggered, c.before);
    box.Circuit().ForceCounter(0);
    recorder.Next(2);  // from here on every poll latches the count 0
    table.SetTriggerPressed(c.pressedAtZero);
    const Delivery d = recorder.Next(2);
    EXPECT_EQ(quadrel->RawValue(), 0);
    EXPECT_EQ(d.triggered, c.before);
    table.SetTriggerPressed(false);
  }
}

// With a real settling wait: it follows every control word and data byte (after the third
// strobe report), and the latch of a count read waits twice before the first pin request.
TEST_F(QuadrelTest, SettlingWaitsStandWhereTheBusNeedsThem) {
  constexpr int kWaitMs = 25;
  SimulatedQuadrelV3Box box(table, "00000010");
  box.PlugIn();
  std::mutex mutex;
  std::vector<std::pair<std::chrono::steady_clock::time_point, TrafficEntry>> timed;
  box.Traffic().SetObserver([&](const TrafficEntry& e) {
    std::lock_guard lock(mutex);
    timed.emplace_back(std::chrono::steady_clock::now(), e);
  });
  auto quadrel = std::make_unique<TXUSBQuadrel>(SimulatedEnvironment(legacyDriver));
  quadrel->SetWaitState(kWaitMs);
  quadrel->SetThreadIdle(0);
  recorder.Attach(*quadrel);
  recorder.Next();  // initialisation and the first read
  quadrel.reset();
  box.Traffic().SetObserver(nullptr);

  std::lock_guard lock(mutex);
  int waitsDue = 0;
  bool latchSeen = false;
  for (std::size_t i = 0; i + 1 < timed.size() && !latchSeen; ++i) {
    const TrafficEntry& e = timed[i].second;
    const bool strobeEnd = e.kind == 'W' && i >= 1 && timed[i - 1].second.kind == 'W' &&
                           (timed[i - 1].second.bytes[2] & 1) == 0 && (e.bytes[2] & 1) == 1;
    if (!strobeEnd) continue;
    const double gapMs =
        std::chrono::duration<double, std::milli>(timed[i + 1].first - timed[i].first).count();
    latchSeen = e.bytes[1] == 0x03 && e.bytes[2] == 0x0F;
    const int due = latchSeen ? 2 * kWaitMs : kWaitMs;
    EXPECT_GE(gapMs, due) << "after " << HexDump({e}) << "at entry " << i;
    ++waitsDue;
  }
  EXPECT_TRUE(latchSeen);
  EXPECT_EQ(waitsDue, 10);  // four control words and the preset's five writes, then the latch
}

}  // namespace
