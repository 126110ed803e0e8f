// The Setup window with the simulated camera and the encoder component polling the emulated
// counter chip through its real thread: what "Ok", "Reset Quadrel" and "Cancel" do to the
// encoder and the settings, the camera chain, the stored image properties and the key capture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/data/project_state.h"
#include "app/devices/key_hook_client.h"
#include "platform/system_info.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/setup/tf_setup.h"
#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "quadrel_test_support.h"
#include "sim/quadrel_boxes.h"
#include "tests/support/scripted_prompts.h"

namespace {

// The last of the seven key rows (0 to 6); the Cancel and key capture tests expect the stored
// default 29 in it.
constexpr int kTriggerRow = 6;

// Each test gets a real encoder polling the simulated box on its own thread; the window itself is
// only built by Create, so settings, the ini file and configureCamera can be prepared first.
class SetupWindowTest : public ::testing::Test {
 protected:
  // The box is plugged in before the encoder is made over the simulated driver. Initialize(3)
  // starts in quad mode 3, which the window shows as "x 4" and the chip reports as QuadratureMode
  // 3. Wait state and thread idle start at 0, so later checks can tell the values Ok applies.
  SetupWindowTest() {
    box.PlugIn();
    quadrel = std::make_unique<TXUSBQuadrel>(SimulatedEnvironment(legacyDriver));
    quadrel->SetWaitState(0);
    quadrel->SetThreadIdle(0);
    quadrel->Initialize(3);
    // The recorder is attached before any test waits on recorder.Next(), so no delivery after this
    // point is missed.
    recorder.Attach(*quadrel);
    recorder.Next(2);
  }

  // The window holds a raw pointer to the encoder from SetQuadrel, so it is destroyed before the
  // encoder.
  ~SetupWindowTest() override {
    setup.reset();
    quadrel.reset();  // stops polling before the box goes
  }

  // The window as the program makes it; `store` holds what an earlier session saved.
  void Create() {
    // Same path as Store() writes, so values stored there are the ones Load reads into `settings`.
    store = std::make_unique<TSettingsStore>(dir.filePath(QStringLiteral("xylomet.ini")));
    store->Load(settings);
    ctx = std::make_unique<AppContext>(
        AppContext{projects, settings, *store, prompts, motors, dir.path(), QString(), true});
    auto backend = std::make_unique<TSimulatedCamera>();
    camera = backend.get();
    // The hook runs while the backend is still owned here; after the move only the raw `camera`
    // pointer is left.
    if (configureCamera) configureCamera(*camera);
    control = std::make_unique<TCamlineControl>(std::move(backend));
    setup = std::make_unique<TF_Setup>(*ctx, *control);
    setup->SetQuadrel(quadrel.get());
    // Counts each overlay redraw the window requests, instead of drawing anything.
    setup->DrawOverlay = [this] { ++overlayRedraws; };
  }

  // Fills the device list, selects the first entry and calls the change handler directly, which
  // opens the camera and starts its property and format setup.
  void OpenCamera() {
    setup->GetDevices();
    setup->CB_Devices->setCurrentIndex(0);
    setup->CB_DevicesChange();
  }

  void Show() {
    setup->show();
    // Lets the events queued by show() run before the test inspects the window.
    QCoreApplication::processEvents();
  }

  // Column 1 of a key row holds the key code as text; Ok parses it into settings.Keys.
  QTreeWidgetItem* KeyRow(int i) { return setup->LV_Keys->topLevelItem(i); }

  // A saved settings file with these values.
  void Store(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSettings file(dir.filePath(QStringLiteral("xylomet.ini")), QSettings::IniFormat);
    for (const auto& [key, value] : values) file.setValue(QString::fromLatin1(key), value);
  }

  QTemporaryDir dir;
  // With quad mode 3 two spindle turns read 200, and in x2 one turn reads 50, as the tests below
  // check.
  SimulatedMeasuringTable table{WoodSample::Synthetic(1, 20), 100, 1};
  SimulatedLegacyUsbDriver legacyDriver;
  SimulatedQuadrelV3Box box{table, "00001A2B"};
  std::unique_ptr<TXUSBQuadrel> quadrel;
  DeliveryRecorder recorder;

  TProjectState projects;
  TSettings settings;
  TMotorState motors;
  ScriptedPrompts prompts;
  std::unique_ptr<TSettingsStore> store;
  std::unique_ptr<AppContext> ctx;
  // Set before Create to change what the simulated camera offers.
  std::function<void(TSimulatedCamera&)> configureCamera;
  TSimulatedCamera* camera = nullptr;
  std::unique_ptr<TCamlineControl> control;
  std::unique_ptr<TF_Setup> setup;
  int overlayRedraws = 0;
};

// Ok with no edits still replaces the polling thread and zeroes the count.
TEST_F(SetupWindowTest, OkRestartsPollingAndZeroesWithNothingChanged) {
  Create();
  Show();
  table.CrankSpindle(2);
  // Two turns make the count 200, so a later 0 can only come from Ok.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Next().value == 200; }));
  const NativeThreadId before = quadrel->PollingThreadId();

  setup->B_Ok->click();

  EXPECT_FALSE(setup->isVisible());
  EXPECT_NE(quadrel->PollingThreadId(), before);
  EXPECT_TRUE(PumpUntil([&] { return recorder.Next().value == 0; }));
  EXPECT_EQ(box.Circuit().Chip().QuadratureMode(), 3);
  EXPECT_TRUE(prompts.Errors.empty());
}

// Combo index 1 is x2; the window must send the chip a control write, and the count then follows
// half rate.
TEST_F(SetupWindowTest, CountingModeX2ReachesTheChipAsControlWordC2) {
  Create();
  Show();
  setup->CB_QuadMode->setCurrentIndex(1);
  // Drains earlier traffic so the search below only sees writes made after the mode change.
  box.Traffic().Take();

  setup->B_Ok->click();
  recorder.Next(3);

  const std::vector<TrafficEntry> traffic = box.Traffic().Take();
  const TrafficEntry controlC2{'W', {0x00, 0xC2, 0x0F}};
  EXPECT_NE(std::find(traffic.begin(), traffic.end(), controlC2), traffic.end());
  EXPECT_EQ(box.Circuit().Chip().QuadratureMode(), 2);
  EXPECT_EQ(quadrel->Quadmode(), 2);
  table.CrankSpindle(1);
  // One turn gives 100 at x4 (200 for two turns above), so 50 here shows x2 counting.
  EXPECT_TRUE(PumpUntil([&] { return recorder.Next().value == 50; }));  // half the edges in x2
}

// Ok applies the encoder page first, then the key rows in order; a row that is not a number stops
// there, so later rows and the motor page keep their values and one error is shown.
TEST_F(SetupWindowTest, OkTakesTheEncoderAndKeyPagesUpToABadKeyRow) {
  struct Case {
    const char* name;
    int badRow;  // -1: every row is a number
  };
  for (const Case c : {Case{"all rows numbers", -1}, Case{"row 3 not a number", 3}}) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by both cases, so settings, motors and errors are reset before each
    // new window.
    settings = TSettings();
    motors = TMotorState();
    prompts.Errors.clear();
    Create();
    Show();
    setup->FE_SpindleHub->setValue(2);
    setup->FE_EncRes->setValue(400);
    setup->CB_Integers->setChecked(false);
    setup->SE_Waitstate->setValue(7);
    setup->SE_ThreadIdle->setValue(3);
    for (int i = 0; i < 7; ++i) KeyRow(i)->setText(1, QString::number(10 + i));
    if (c.badRow >= 0) KeyRow(c.badRow)->setText(1, QStringLiteral("F5"));
    setup->SE_Max->setValue(120);

    setup->B_Ok->click();

    EXPECT_FALSE(setup->isVisible());  // closes also after a failed step
    EXPECT_EQ(quadrel->WaitState(), 7);
    EXPECT_EQ(quadrel->ThreadIdle(), 3);
    EXPECT_EQ(settings.Quadrel_SpindleHub, 2);
    EXPECT_EQ(settings.Quadrel_EncoderResolution, 400);
    EXPECT_FALSE(settings.Quadrel_Integers);
    if (c.badRow < 0) {
      EXPECT_EQ(settings.Keys, (std::array<int, 7>{10, 11, 12, 13, 14, 15, 16}));
      EXPECT_EQ(motors.MaxSpeed, 120);
      EXPECT_TRUE(prompts.Errors.empty());
    } else {
      // Rows 0 to 2 took 10, 11 and 12; rows 3 to 6 keep their defaults, and MaxSpeed stays 254
      // because the motor page comes after the keys.
      EXPECT_EQ(settings.Keys, (std::array<int, 7>{10, 11, 12, 80, 73, 81, 29}));
      EXPECT_EQ(motors.MaxSpeed, 254);
      EXPECT_EQ(prompts.Errors, std::vector<QString>{QStringLiteral("'F5' is not a valid integer value")});
    }
  }
}

// Cancel discards the encoder, key and motor pages, but a checkbox that writes its setting on
// click keeps what it wrote.
TEST_F(SetupWindowTest, CancelDropsTheEncoderAndMotorPagesButNotTheOthers) {
  Create();
  Show();
  setup->FE_SpindleHub->setValue(7);
  setup->CB_QuadMode->setCurrentIndex(0);
  setup->RB_ThreadLow->setChecked(true);
  KeyRow(kTriggerRow)->setText(1, QStringLiteral("57"));
  setup->SE_Max->setValue(10);
  // The click writes settings.SaveImages immediately; Cancel does not undo it, so it stays false
  // below.
  setup->CB_SaveImages->click();  // acts at once
  const NativeThreadId before = quadrel->PollingThreadId();

  setup->B_Cancel->click();

  EXPECT_FALSE(setup->isVisible());
  // Same thread id: Cancel does not restart polling.
  EXPECT_EQ(quadrel->PollingThreadId(), before);
  EXPECT_EQ(quadrel->Quadmode(), 3);
  EXPECT_EQ(quadrel->Priority(), 1);
  EXPECT_EQ(settings.Quadrel_SpindleHub, 1);
  EXPECT_EQ(settings.Keys[kTriggerRow], 29);
  EXPECT_EQ(motors.MaxSpeed, 254);
  EXPECT_FALSE(settings.SaveImages);

  Show();  // the dropped values are shown from the current state
  EXPECT_EQ(setup->FE_SpindleHub->value(), 1);
  EXPECT_EQ(setup->CB_QuadMode->currentText(), QStringLiteral("x 4"));
  EXPECT_TRUE(setup->RB_ThreadNormal->isChecked());
  EXPECT_EQ(KeyRow(kTriggerRow)->text(1), QStringLiteral("29"));
  EXPECT_EQ(setup->SE_Max->value(), 254);
  EXPECT_FALSE(setup->CB_SaveImages->isChecked());
  EXPECT_EQ(setup->PCE->currentWidget(), setup->TS_ProjectFile);
}

// Out-of-range text is clamped by each edit's own range, and Ok then stores only clamped values.
TEST_F(SetupWindowTest, TypedValuesStayInTheirRanges) {
  Create();
  Show();
  // Makes the encoder page current so its edits are on a visible page when they take focus.
  setup->PCE->setCurrentWidget(setup->TS_Quadrel);
  struct Case {
    QAbstractSpinBox* edit;
    const char* typed;
    double minimum, maximum;
  };
  const Case cases[] = {{setup->FE_SpindleHub, "500", 1, 100},
                        {setup->FE_EncRes, "123456", 1, 10000},
                        {setup->SE_Waitstate, "999", 0, 200},
                        {setup->SE_ThreadIdle, "-5", 0, 200},
                        {setup->SE_Max, "300", 1, 254}};
  for (const Case& c : cases) {
    c.edit->setFocus();
    // Selecting all makes the typed text replace the current value instead of being appended.
    c.edit->selectAll();
    QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
    // Parses the typed text now, as leaving the field would, so the clamped value is in the text.
    c.edit->interpretText();
    const double value = c.edit->text().toDouble();
    EXPECT_GE(value, c.minimum) << c.typed;
    EXPECT_LE(value, c.maximum) << c.typed;
  }
  setup->B_Ok->click();
  EXPECT_LE(settings.Quadrel_SpindleHub, 100);
  EXPECT_LE(settings.Quadrel_EncoderResolution, 10000);
  EXPECT_LE(quadrel->WaitState(), 200);
  EXPECT_LE(motors.MaxSpeed, 254);
}

// The key hook always records the scan code, but writes it into a row only after a row is chosen
// by click, and settings change only on Ok.
TEST_F(SetupWindowTest, KeyCaptureWritesTheScanCodeIntoTheSelectedRowOnly) {
  Create();
  Show();
  setup->KeyHookKey(MakeKeyData(42, false, false, false));  // Shift, no row selected
  EXPECT_EQ(setup->LastScanCode(), 42);
  for (int i = 0; i < 7; ++i) EXPECT_NE(KeyRow(i)->text(1), QStringLiteral("42"));

  setup->LV_Keys->setCurrentItem(KeyRow(kTriggerRow));
  // The click handler is called directly; setCurrentItem alone does not arm the capture here.
  setup->LV_KeysClick();
  setup->KeyHookKey(MakeKeyData(42, false, false, false));
  EXPECT_EQ(KeyRow(kTriggerRow)->text(1), QStringLiteral("42"));
  EXPECT_EQ(settings.Keys[kTriggerRow], 29);  // until Ok
  setup->B_Ok->click();
  EXPECT_EQ(settings.Keys[kTriggerRow], 42);
}

// Exposure is offered with maximum 500 but without an automatic mode, and gamma is not offered at
// all, as the checks below show.
TEST_F(SetupWindowTest, CameraWithoutAutomaticExposureOrGamma) {
  configureCamera = [](TSimulatedCamera& c) {
    c.SetPropertyInfo(CameraProperty::Exposure, {true, false, 1, 500});
    c.SetPropertyInfo(CameraProperty::Gamma, {false, false, 0, 0});
  };
  Create();
  // Checked before the camera opens, so the checks show that opening clears both the box and
  // settings.AutoExposure.
  setup->AutoBox(CameraProperty::Exposure)->setChecked(true);
  OpenCamera();

  QCheckBox* exposureAuto = setup->AutoBox(CameraProperty::Exposure);
  EXPECT_FALSE(exposureAuto->isEnabled());
  EXPECT_FALSE(exposureAuto->isChecked());
  EXPECT_FALSE(settings.AutoExposure);
  // isVisibleTo is used because the video page itself is not shown in this test.
  EXPECT_FALSE(setup->Slider(CameraProperty::Gamma)->isVisibleTo(setup->TS_Video));
  EXPECT_TRUE(setup->Slider(CameraProperty::Exposure)->isVisibleTo(setup->TS_Video));
  EXPECT_EQ(setup->Slider(CameraProperty::Exposure)->maximum(), 500);
  EXPECT_TRUE(setup->AutoBox(CameraProperty::Brightness)->isEnabled());
  EXPECT_EQ(setup->Slider(CameraProperty::Hue)->minimum(), -180);
  EXPECT_TRUE(control->LiveVideoRunning());
  EXPECT_EQ(setup->CB_VideoFormats->currentIndex(), 0);
  // The frame rate combo shows the device rate formatted with 'g'.
  EXPECT_EQ(setup->CB_FrameRate->currentText(),
            QString::number(static_cast<double>(control->DeviceFrameRate()), 'g'));
  EXPECT_GT(overlayRedraws, 0);
}

// While the automatic box is checked, slider moves reach neither the camera nor settings;
// unchecking it reloads the slider from the camera, after which moves go to both.
TEST_F(SetupWindowTest, SliderUnderACheckedAutomaticBoxSendsNothing) {
  Create();
  OpenCamera();
  ASSERT_TRUE(control->LiveVideoRunning());
  QSlider* slider = setup->Slider(CameraProperty::Brightness);
  QCheckBox* automatic = setup->AutoBox(CameraProperty::Brightness);
  const int before = control->Brightness();

  automatic->click();
  ASSERT_TRUE(control->BrightnessAuto());
  slider->setValue(before + 40);
  EXPECT_EQ(control->Brightness(), before);

  automatic->click();  // back to manual: the slider shows the camera's value
  EXPECT_FALSE(control->BrightnessAuto());
  EXPECT_EQ(slider->value(), before);
  slider->setValue(before + 40);
  EXPECT_EQ(control->Brightness(), before + 40);
  EXPECT_EQ(settings.Brightness, before + 40);
}

// A stored property is applied only if the ini actually holds it and it lies in the camera's
// range; otherwise the camera keeps 128 and the state label says why.
TEST_F(SetupWindowTest, StoredImagePropertiesReachTheCameraWhenTheyFit) {
  struct Case {
    const char* name;
    bool stored;
    int brightness;  // stored value; the simulated camera offers 0 to 255, starts at 128
    int expected;
    const char* says;
  };
  // In the first case settings.Brightness is 100 but nothing is in the file, so the in-memory
  // value alone must not reach the camera.
  const Case cases[] = {
      {"nothing stored: the camera keeps its own", false, 100, 128, "camera's own"},
      {"stored and in range", true, 60, 60, "last session applied"},
      {"stored outside the range", true, 900, 128, "outside this camera's range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = TSettings();
    // Removes the file from the previous case so "nothing stored" starts without a Brightness key.
    QFile::remove(dir.filePath(QStringLiteral("xylomet.ini")));
    if (c.stored) Store({{"Brightness", c.brightness}});
    settings.Brightness = c.brightness;
    Create();
    OpenCamera();
    EXPECT_EQ(control->Brightness(), c.expected);
    EXPECT_EQ(setup->Slider(CameraProperty::Brightness)->value(), c.expected);
    EXPECT_TRUE(setup->L_CameraState->text().contains(QString::fromLatin1(c.says)))
        << setup->L_CameraState->text().toStdString();
  }
}

// The quality slider, colour button, crosshair box and font button all take effect without Ok.
TEST_F(SetupWindowTest, OverlayFontAndQualityControlsActAtOnce) {
  Create();
  setup->TB_Quality->setValue(55);
  EXPECT_EQ(setup->L_JPEGQual->text(), QStringLiteral("JPEG quality:55"));
  EXPECT_EQ(settings.JPEGQuality, 55);

  // Scripted answer for the colour dialog the CPB click opens.
  prompts.Colors.push_back(QColor(0, 0, 255));
  setup->CPB->click();
  EXPECT_EQ(settings.Color, 0xFF0000);  // Windows order: blue in the high byte
  setup->CB_GrabCrossHair->click();
  EXPECT_FALSE(settings.GrabCrosshairs);
  EXPECT_EQ(overlayRedraws, 2);

  prompts.Fonts.push_back(FontChoice{QStringLiteral("DejaVu Sans Mono"), 14, QColor(0, 128, 0)});
  setup->B_Font->click();
  EXPECT_EQ(settings.FontName, QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(settings.FontSize, 14);
  // Green 0x80 sits in the middle byte, so it reads the same in either byte order.
  EXPECT_EQ(settings.FontColor, 0x008000);
  EXPECT_EQ(control->OverlayBitmap().FontSize(), 14);
  // Both queued answers consumed, so the colour and font dialogs were each asked once.
  EXPECT_TRUE(prompts.AllAnswersUsed());
}

// A refused High priority is reported once even though Ok applies High twice, and the encoder
// still records priority 2.
TEST_F(SetupWindowTest, RefusedThreadPriorityIsReportedOnce) {
  Create();
  Show();
  // Whether this machine lets the process raise a thread's priority (root may).
  const bool refused = !ApplyThreadPriority(quadrel->PollingThreadId(), 2);
  // Starts from Normal so the first Ok is a change to High.
  quadrel->SetPriority(1);
  setup->RB_ThreadHigh->setChecked(true);
  setup->B_Ok->click();
  Show();
  EXPECT_TRUE(setup->RB_ThreadHigh->isChecked());
  setup->B_Ok->click();
  EXPECT_EQ(quadrel->Priority(), 2);
  // One message if the platform refused, none if it allowed the change.
  EXPECT_EQ(prompts.Messages.size(), refused ? 1u : 0u);
  if (refused) {
    EXPECT_TRUE(prompts.Messages[0].contains(QStringLiteral("\"High\"")));
  }
}

}  // namespace
