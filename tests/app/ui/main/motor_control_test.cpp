// Motor control through the real HID layer: the main window's handlers write into an emulated
// IO-Warrior 40 on the simulated HID bus, which logs every report with the time it arrived. The
// tests read the bytes and the waits between them, the key rules, the knob and the keypad.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "app/devices/hid_device_controller.h"
#include "app/devices/velmor_controller.h"
#include "app/devices/xusb_quadrel.h"
#include "legacyusb/legacy_usb_driver.h"
#include "sim/motor_rig.h"
#include "app/ui/main/status_panel.h"
#include "tests/app/ui/main/main_window_fixture.h"
#include "tests/support/event_pump.h"

namespace {

using Report = std::array<uint8_t, 5>;

constexpr std::uint8_t kXUp = 75, kYUp = 72, kShift = 42, kTrigger = 29;

// A report and the least time since the one before (the waits of the bus).
struct Expected {
  Report bytes;
  int waitMs;
};

std::string Hex(const Report& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X", r[0], r[1], r[2], r[3], r[4]);
  return text;
}

void ExpectReports(const std::vector<HidIoWarrior40::TimedReport>& got,
                   const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(Hex(got[i].bytes), Hex(want[i].bytes)) << "report " << i;
    if (i == 0) continue;
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(got[i].at - got[i - 1].at);
    EXPECT_GE(gap.count(), want[i].waitMs * 1000 - 500) << "wait before report " << i;
  }
}

// The speed setting of a channel: port 0 with the strobe, data 0 then (256 - speed) mod 256.
std::vector<Expected> SpeedReports(int channel, int speed, uint8_t port2, uint8_t port3) {
  const uint8_t p0 = static_cast<uint8_t>(0x36 + 0x40 * channel), low = p0 & ~0x20;
  const uint8_t data = static_cast<uint8_t>((256 - speed) % 256);
  return {{{0, p0, 0, port2, port3}, 0},     {{0, low, 0, port2, port3}, 0},
          {{0, p0, 0, port2, port3}, 20},    {{0, p0, data, port2, port3}, 20},
          {{0, low, data, port2, port3}, 0}, {{0, p0, data, port2, port3}, 20}};
}

class MotorControlTest : public MainWindowFixture {
 protected:
  MotorControlTest() : rig_([](double) {}), hid_(rig_.Bus().CreateBackend()), velmor_(hid_) {}
  ~MotorControlTest() override {
    delete main_;  // before the controller it points to
    main_ = nullptr;
  }

  // The program's start with the controller plugged in; the reports of the start are taken.
  void StartWithController() {
    rig_.PlugIn();
    InstallHookLibrary(HookLibrary::Real);
    Create();
    main_->AttachMotorController(hid_, velmor_);
    main_->show();
    ASSERT_FALSE(main_->StartUpFailed());
    startReports_ = Reports();
  }
  std::vector<HidIoWarrior40::TimedReport> Reports() { return rig_.Chip().TakeReports(); }
  void Key(std::uint8_t scanCode, bool release = false, bool repeat = false) {
    main_->KeyHookCallBack(MakeKeyData(scanCode, false, repeat, release));
  }
  uint8_t Port3() const { return velmor_.IOReport().IOBits[3]; }

  SimulatedMotorRig rig_;
  THidDeviceController hid_;
  TVelmorController velmor_;
  std::vector<HidIoWarrior40::TimedReport> startReports_;
};

TEST_F(MotorControlTest, StartTakesTheControllerAllHighThenRunsTheWholeReset) {
  StartWithController();
  std::vector<Expected> want = {{{0, 0xFF, 0xFF, 0xFF, 0xFF}, 0},  // taken: all lines high
                                {{0, 0xFF, 0xFF, 0x15, 0x0B}, 0}};  // flags cleared
  // Control words: data, strobe low, strobe high; 20 ms after each strobe edge and 20 ms more
  // after each word.
  int before = 0;
  for (uint8_t word : {0x3F, 0x7F, 0xBF}) {
    want.push_back({{0, 0xF7, word, 0x15, 0x0B}, before});
    want.push_back({{0, 0xD7, word, 0x15, 0x0B}, 0});
    want.push_back({{0, 0xF7, word, 0x15, 0x0B}, 20});
    before = 40;
  }
  // Each channel's count: 10 and 10, then the channel's wait (30, 30, 20 ms).
  for (auto [p0, channelWait] : {std::pair<uint8_t, int>{0x36, 30}, {0x76, 30}, {0xB6, 20}}) {
    const uint8_t low = p0 & ~0x20;
    for (int byte = 0; byte < 2; ++byte) {
      want.push_back({{0, p0, 10, 0x15, 0x0B}, byte == 0 ? before : 20});
      want.push_back({{0, low, 10, 0x15, 0x0B}, 0});
      want.push_back({{0, p0, 10, 0x15, 0x0B}, 20});
    }
    before = 20 + channelWait;
  }
  // The generator deselected, the lines from the flags; then the start's own update.
  want.push_back({{0, 0x07, 10, 0x15, 0x0B}, before});
  want.push_back({{0, 0x07, 10, 0x15, 0x0B}, 0});
  ExpectReports(startReports_, want);
  const auto total = startReports_.back().at - startReports_.front().at;
  EXPECT_GE(total, std::chrono::milliseconds(500));
  EXPECT_TRUE(main_->T_Velmor.isActive());
  EXPECT_TRUE(main_->I_MotorOn->isVisibleTo(main_));
  EXPECT_TRUE(splash_->motor);
}

TEST_F(MotorControlTest, ChannelButtonProgramsTheSpeedThenSwitchesTheChannelOn) {
  struct Case {
    int speed;
    uint8_t data;  // the second speed byte
  } cases[] = {{240, 0x10}, {0, 0x00}, {254, 0x02}};
  StartWithController();
  for (const Case& c : cases) {
    motors_.Speed1 = c.speed;
    main_->E1->click();
    // Port 0 = 0x76 (channel 1), bytes 0 and (256 - speed) mod 256, 50 ms, then channel 1 on:
    // port 2 bit 2 and port 3 bit 0 cleared.
    std::vector<Expected> want = SpeedReports(1, c.speed, 0x15, 0x0B);
    EXPECT_EQ(want[3].bytes[2], c.data);
    want.push_back({{0, 0x76, c.data, 0x11, 0x0A}, 70});
    ExpectReports(Reports(), want);
    EXPECT_EQ(main_->E1->text(), QStringLiteral("On"));
    EXPECT_EQ(main_->LCD_C1->intValue(), c.speed);
    main_->E1->click();  // off again: speed, then the channel's lines back to off
    EXPECT_EQ(Reports().back().bytes, (Report{0, 0x76, c.data, 0x15, 0x0B}));
    EXPECT_EQ(main_->E1->text(), QStringLiteral("Off"));
  }
}

TEST_F(MotorControlTest, HeldXUpAlternatesTheKeepAliveOnlyOnASwitchedOnChannel) {
  StartWithController();
  // Channel 0 off: direction (port 2 bit 5) and run (port 3 bit 4) are set, nothing alternates.
  Key(kXUp);
  PumpFor(350);
  Key(kXUp, true);
  ExpectReports(Reports(), {{{0, 0x07, 10, 0x35, 0x1B}, 0}, {{0, 0x07, 10, 0x35, 0x0B}, 300}});

  main_->E0->click();
  Reports();
  Key(kXUp);
  std::vector<HidIoWarrior40::TimedReport> got;
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& r : Reports()) got.push_back(r);
    return got.size() >= 4;
  }));
  Key(kXUp, true);
  for (const auto& r : Reports()) got.push_back(r);
  // Run on with the steady keep-alive, then port 3 bit 1 every 100 ms, then run off.
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got.front().bytes, (Report{0, 0x36, 0x10, 0x25, 0x19}));
  for (std::size_t i = 1; i + 1 < got.size(); ++i) {
    EXPECT_EQ(got[i].bytes[4], i % 2 ? 0x1B : 0x19) << i;
    if (i == 1) continue;  // the first toggle comes at the timer's next tick after the press
    // The timer restarts after each toggle; a coarse timer may fire up to 5 % early, and the
    // report's time stamp is taken a moment after the tick.
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(got[i].at - got[i - 1].at);
    EXPECT_GE(gap.count(), 90'000) << i;
  }
  EXPECT_EQ(got.back().bytes, (Report{0, 0x36, 0x10, 0x25, 0x09}));
  PumpFor(250);
  EXPECT_TRUE(Reports().empty()) << "the alternation stops with the release";
}

TEST_F(MotorControlTest, UnplugReleasesTheControllerAndReplugSendsAllHigh) {
  StartWithController();
  main_->E2->click();
  rig_.Unplug();
  ASSERT_TRUE(PumpUntil([&] { return !main_->MotorPresent(); }));
  EXPECT_FALSE(motors_.MotorPower[2]);
  EXPECT_FALSE(main_->GB_ZAxis->isEnabled());
  EXPECT_FALSE(main_->I_MotorOn->isVisibleTo(main_));
  main_->SB_PanicClick();  // without a controller: nothing is written, nothing fails
  Reports();

  rig_.PlugIn();
  ASSERT_TRUE(PumpUntil([&] { return main_->MotorPresent(); }));
  ExpectReports(Reports(), {{{0, 0xFF, 0xFF, 0xFF, 0xFF}, 0}});
  EXPECT_TRUE(main_->GB_ZAxis->isEnabled());
  EXPECT_TRUE(prompts_.Errors.empty());
}

TEST_F(MotorControlTest, ControllerThatCannotBeOpenedIsNamedWithTheFix) {
  rig_.Bus().SetAccessDenied(true);
  StartWithController();
  PumpFor(50);
  EXPECT_FALSE(main_->MotorPresent());
  ASSERT_EQ(prompts_.Errors.size(), 1u);
  EXPECT_TRUE(prompts_.Errors[0].contains(QStringLiteral("IO-Warrior 40 at sim-usb-")));
  EXPECT_TRUE(prompts_.Errors[0].contains(QStringLiteral("udev rule")));
  // Said once; the device becomes usable when its permissions change.
  rig_.Bus().SetAccessDenied(false);
  ASSERT_TRUE(PumpUntil([&] { return main_->MotorPresent(); }));
  EXPECT_EQ(prompts_.Errors.size(), 1u);
}

// An encoder box's IO-Warrior 24 as the HID layer lists it: the pin interface (3-byte reports)
// and the special-mode interface (8-byte reports). Nothing is asked of it here but to open.
class IoWarrior24Interfaces final : public SimulatedHidInterface {
 public:
  int WriteReport(const uint8_t*, std::size_t length) override { return static_cast<int>(length); }
  int ReadReport(uint8_t*, std::size_t, int) override { return 0; }

  std::vector<SimulatedHidBus::Entry> Entries() {
    auto entry = [this](int interface, uint16_t length) {
      hid::DeviceInfo info;
      info.vendorId = 0x07C0;
      info.productId = 0x1501;
      info.interfaceNumber = interface;
      info.inputReportLength = info.outputReportLength = length;
      info.product = "IOWarrior24";
      return SimulatedHidBus::Entry{info, this};
    };
    return {entry(0, 3), entry(1, 8)};
  }
};

TEST_F(MotorControlTest, EncoderBoxThatCannotBeOpenedIsNamedWithTheFix) {
  struct Case {
    bool denied;
    bool told;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.denied ? "denied" : "allowed");
    delete main_;
    main_ = nullptr;
    prompts_.Errors.clear();
    IoWarrior24Interfaces box;
    const int plugged = rig_.Bus().Plug(box.Entries());
    rig_.Bus().SetAccessDenied(c.denied);
    // The encoder component finds no box through its libraries (none lies in the folder).
    std::unique_ptr<LegacyUsbDriver> legacy = CreateSystemLegacyUsbDriver();
    TXUSBQuadrel quadrel({ProgramDir().toStdString(), legacy.get()});
    InstallHookLibrary(HookLibrary::Real);
    Create();
    TF_Main::Measuring measuring;
    measuring.Quadrel = &quadrel;
    main_->AttachMeasuring(measuring);
    main_->AttachMotorController(hid_, velmor_);
    main_->show();
    PumpFor(50);
    EXPECT_FALSE(main_->StartUpFailed());
    if (c.told) {
      ASSERT_EQ(prompts_.Errors.size(), 1u);
      const QString& text = prompts_.Errors[0];
      EXPECT_TRUE(text.startsWith(QStringLiteral("The Quadrel encoder box (IO-Warrior 24 at sim-usb-")));
      EXPECT_TRUE(text.contains(QStringLiteral(":0) is connected but cannot be opened: Permission denied.")));
      EXPECT_TRUE(text.contains(QStringLiteral("udev rule")));
      EXPECT_TRUE(text.endsWith(QStringLiteral("then unplug the box and plug it in again.")));
    } else {
      EXPECT_TRUE(prompts_.Errors.empty());
    }
    main_->AttachMeasuring({});
    delete main_;
    main_ = nullptr;
    rig_.Bus().Unplug(plugged);
  }
}

TEST_F(MotorControlTest, CloseStopsEveryChannelBeforeTheSettingsAreSaved) {
  StartWithController();
  main_->SB_AllMotors->click();
  Key(kXUp);
  EXPECT_EQ(motors_.MotorPower, (std::array<bool, 3>{true, true, true}));
  Reports();
  prompts_.YesNo = {true};
  main_->close();
  // Channel 0, then 1, then 2 off, each with its own report.
  ExpectReports(Reports(), {{{0, 0xB6, 0x10, 0x10, 0x02}, 0},
                            {{0, 0xB6, 0x10, 0x14, 0x03}, 0},
                            {{0, 0xB6, 0x10, 0x15, 0x0B}, 0}});
}

TEST_F(MotorControlTest, KeysFollowTheirRules) {
  StartWithController();
  int triggers = 0;
  bool editing = false;
  TF_Main::Measuring measuring;
  measuring.Trigger = [&](bool valid) { triggers += valid; };
  measuring.EditingSeriesName = [&] { return editing; };
  main_->AttachMeasuring(measuring);
  Reports();

  // A repeat of the running motion changes nothing and writes nothing.
  Key(kXUp);
  Key(kXUp, false, true);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(motors_.MotionState, 1);

  // "Y Up" while "X Up" is held: channel 1 runs and channel 0's run flag stays set.
  Key(kYUp);
  EXPECT_EQ(motors_.MotionState, 3);
  EXPECT_EQ(motors_.MotorRun, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(motors_.MotorDirection, (std::array<bool, 3>{true, true, false}));
  // Releasing either key stops all.
  Key(kXUp, true);
  EXPECT_EQ(motors_.MotorRun, (std::array<bool, 3>{}));
  EXPECT_EQ(motors_.MotionState, 0);
  EXPECT_EQ(Reports().back().bytes[4] & 0x70, 0);

  // Two keys assigned alike both act, in table order.
  settings_.Keys[2] = kXUp;
  Key(kXUp);
  EXPECT_EQ(motors_.MotionState, 3);
  EXPECT_EQ(motors_.MotorRun, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(Reports().size(), 2u);
  Key(kXUp, true);
  settings_.Keys[2] = kYUp;

  // The trigger key triggers like the trigger input.
  Key(kTrigger);
  EXPECT_EQ(triggers, 1);
  Key(kTrigger, true);

  // Ignored while a series name is typed, or while the export window is shown.
  editing = true;
  Key(kXUp);
  Key(kTrigger);
  editing = false;
  export_->show();
  Key(kXUp);
  export_->hide();
  EXPECT_EQ(motors_.MotionState, 0);
  EXPECT_EQ(triggers, 1);

  // With the Setup window shown the scan code goes to its key capture; no motor moves.
  std::vector<std::uint8_t> captured;
  main_->SetupKeyCapture = [&](std::uint8_t code) { captured.push_back(code); };
  Reports();
  setup_->show();
  Key(kShift);
  Key(kXUp);
  setup_->hide();
  EXPECT_EQ(captured, (std::vector<std::uint8_t>{kShift, kXUp}));
  EXPECT_EQ(main_->SetupScanCode, kXUp);
  EXPECT_EQ(motors_.MotionState, 0);
  EXPECT_TRUE(Reports().empty());
  main_->AttachMeasuring({});
}

// Lets the event loop run until it has nothing to do and waits once.
void IdlePass() {
  QTimer::singleShot(10, [] {});
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Presses or releases the left button at a point of a widget, as a user's click does.
void Mouse(QWidget* widget, QPoint at, bool press) {
  QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                    widget->mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(MotorControlTest, KeypadDrivesWithTheKeyboardInactiveAndMirrorsKeys) {
  StartWithController();
  using Part = TRhombButton::Part;
  main_->SB_Active->click();  // keyboard control off
  ASSERT_FALSE(main_->SB_Active->isChecked());
  Key(kXUp);
  EXPECT_EQ(motors_.MotionState, 0);

  // XEH2's lower part: channel 2 runs with its direction set while the button is held.
  keypad_->show();
  TRhombButton* xeh2 = keypad_->XEH2;
  const QPoint lower(xeh2->width() / 2, xeh2->height() * 3 / 4);
  Mouse(xeh2, lower, true);
  EXPECT_EQ(motors_.MotionState, 5);
  EXPECT_TRUE(motors_.MotorRun[2]);
  EXPECT_TRUE(motors_.MotorDirection[2]);
  EXPECT_EQ(xeh2->ShownPart(), Part::Down);
  Mouse(xeh2, lower, false);
  EXPECT_EQ(motors_.MotionState, 0);
  EXPECT_FALSE(motors_.MotorRun[2]);
  EXPECT_TRUE(motors_.MotorDirection[2]) << "the direction keeps its value";
  EXPECT_EQ(xeh2->ShownPart(), Part::None);
  EXPECT_EQ(keypad_->XEH->ShownPart(), Part::None);

  // Each part of XEH by the mouse; a point outside the rhomb presses nothing.
  struct Case {
    double x, y;  // fraction of the button
    int state;
  } cases[] = {{0.15, 0.5, 1}, {0.85, 0.5, 2}, {0.5, 0.15, 3}, {0.5, 0.85, 4}, {0.05, 0.05, 0}};
  TRhombButton* xeh = keypad_->XEH;
  for (const Case& c : cases) {
    const QPoint at(static_cast<int>(c.x * xeh->width()), static_cast<int>(c.y * xeh->height()));
    Mouse(xeh, at, true);
    EXPECT_EQ(motors_.MotionState, c.state) << c.x << " " << c.y;
    Mouse(xeh, at, false);
  }

  // A key shows on the keypad within one idle pass: the next time the event loop waits.
  main_->SB_Active->click();
  Key(kYUp);
  IdlePass();
  EXPECT_EQ(xeh->ShownPart(), Part::Up);
  Key(kYUp, true);
  IdlePass();
  EXPECT_EQ(xeh->ShownPart(), Part::None);

  // Its close button hides it.
  keypad_->close();
  EXPECT_FALSE(keypad_->isVisible());
}

TEST_F(MotorControlTest, KnobOpensUnderTheBarLimitsToMaxSpeedAndProgramsOnLeave) {
  StartWithController();
  motors_.MaxSpeed = 200;
  Mouse(main_->LCD_C1, QPoint(5, 5), true);
  ASSERT_TRUE(main_->P_MX->isVisible());
  EXPECT_EQ(main_->L_MXTitle->text(), QStringLiteral("Y-Speed"));
  EXPECT_EQ(main_->K_X->value(), 240);
  EXPECT_EQ(main_->P_MX->y(), main_->P_Top->height() + main_->menuBar()->height() - 2);
  EXPECT_EQ(main_->P_MX->x(), main_->GB_YAxis->mapTo(main_, QPoint(0, 0)).x() + 6);
  EXPECT_EQ(main_->K_X->minimum(), 0);  // "Slow" at the top end
  EXPECT_EQ(main_->K_X->maximum(), 255);

  Reports();
  main_->K_X->setValue(255);
  EXPECT_EQ(motors_.Speed1, 200);
  EXPECT_EQ(main_->LCD_C1->intValue(), 200);
  EXPECT_TRUE(Reports().empty()) << "moving the knob does not program the controller";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(main_->K_X, &leave);
  const auto got = Reports();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3].bytes[1], 0x76);
  EXPECT_EQ(got[3].bytes[2], 56);  // 256 - 200

  // Moving over the live video hides the knob.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(main_->P_Video, &enter);
  EXPECT_FALSE(main_->P_MX->isVisible());
}

}  // namespace
