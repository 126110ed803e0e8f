// The main window's motor side: the channel buttons, "Panic/Reset", the speed knob, the key
// handler that turns key events into motor flags, the keypad mirror and the HID device events.
#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/devices/hid_device_controller.h"
#include "app/devices/key_hook_client.h"
#include "app/devices/motor_link.h"
#include "app/devices/motor_state.h"
#include "app/devices/velmor_controller.h"
#include "app/settings/settings.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/status_panel.h"
#include "app/ui/setup/tf_setup.h"

namespace {

// Index 6 is the last of the seven entries in Settings.Keys.
constexpr int kTriggerKey = 6;  // the "Trigger" row of the key assignment
constexpr int kKnobOffset = 6;  // the knob panel's left edge, right of the channel's group box
// Indexed by channel 0 to 2. The knob shows the title of the channel it currently sets.
const char* const kKnobTitles[] = {"X-Speed", "Y-Speed", "Z-Speed"};

// Routes the mouse events the motor side needs to its handlers: clicks on the speed displays,
// the mouse leaving the knob, the mouse over the live video.
class MotorMouseFilter : public QObject {
 public:
  // Parented to the main window, so Qt deletes the filter with it. One filter serves all five
  // watched widgets.
  explicit MotorMouseFilter(TF_Main& main) : QObject(&main), main_(main) {}
  // A press on speed display n opens the knob for channel n. Returning false lets every event
  // reach its widget as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
      const QLCDNumber* displays[] = {main_.LCD_C0, main_.LCD_C1, main_.LCD_C2};
      for (int ch = 0; ch < 3; ++ch) {
        if (watched == displays[ch]) main_.LCD_C0MouseDown(ch);
      }
    } else if (type == QEvent::Leave && watched == main_.K_X) {
      main_.K_XMouseLeave();
    } else if ((type == QEvent::Enter || type == QEvent::MouseMove) && watched == main_.P_Video) {
      main_.HideKnob();
    }
    return false;
  }

 private:
  TF_Main& main_;
};

// A bold caption keeps the font size. A plain caption is scaled to 90 percent, so a 10-point font
// gives 9 points.
QLabel* KnobCaption(const QString& text, bool bold = false) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setBold(bold);
  if (!bold) f.setPointSizeF(f.pointSizeF() * 0.9);
  label->setFont(f);
  return label;
}

}  // namespace

// P_MX, K_X and L_MXTitle are created only here, so this must run before any motor handler uses
// them. Each channel button passes its index to the shared E0Click.
void TF_Main::CreateMotorControls() {
  QToolButton* channelButtons[] = {E0, E1, E2};
  for (int ch = 0; ch < 3; ++ch) {
    connect(channelButtons[ch], &QToolButton::clicked, this, [this, ch] { E0Click(ch); });
  }
  connect(SB_AllMotors, &QToolButton::clicked, this, [this] { SB_AllMotorsClick(); });

  // The knob panel: a raised frame over the window, opened from a speed display.
  P_MX = new QFrame(this);
  P_MX->setObjectName(QStringLiteral("P_MX"));
  P_MX->setFrameShape(QFrame::Panel);
  P_MX->setFrameShadow(QFrame::Raised);
  P_MX->setLineWidth(2);
  P_MX->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(P_MX);
  column->setContentsMargins(6, 4, 6, 6);
  column->setSpacing(2);
  L_MXTitle = KnobCaption(QString::fromLatin1(kKnobTitles[0]), true);
  column->addWidget(L_MXTitle);
  column->addWidget(KnobCaption(QStringLiteral("Slow")));
  K_X = new QScrollBar(Qt::Vertical);
  K_X->setObjectName(QStringLiteral("K_X"));
  // K_XChange caps each position at the motor state's MaxSpeed. With MaxSpeed 200, positions 200
  // to 255 all give 200.
  K_X->setRange(0, 255);
  K_X->setPageStep(16);
  K_X->setMinimumHeight(150);
  K_X->setFixedWidth(22);
  K_X->setFocusPolicy(Qt::NoFocus);
  column->addWidget(K_X, 1, Qt::AlignHCenter);
  column->addWidget(KnobCaption(QStringLiteral("Fast")));
  P_MX->setFixedSize(72, 220);
  // Starts hidden. LCD_C0MouseDown shows it and HideKnob hides it.
  P_MX->hide();
  // Each change updates the stored speed and its display only. Nothing goes to the motors until
  // the mouse leaves the knob.
  connect(K_X, &QScrollBar::valueChanged, this, [this](int position) { K_XChange(position); });

  auto* filter = new MotorMouseFilter(*this);
  for (QWidget* w : {static_cast<QWidget*>(LCD_C0), static_cast<QWidget*>(LCD_C1),
                     static_cast<QWidget*>(LCD_C2), static_cast<QWidget*>(K_X), P_Video}) {
    w->installEventFilter(filter);
  }
  for (QLCDNumber* lcd : {LCD_C0, LCD_C1, LCD_C2}) lcd->setCursor(Qt::PointingHandCursor);

  // The idle handler: the event loop is about to wait for events.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] { ApplicationEvents1Idle(); });
}

// Keeps pointers to both controllers and hands the Velmor controller to SetMotorLink. Device
// changes and data then refresh the controls through the two slots.
void TF_Main::AttachMotorController(THidDeviceController& hid, TVelmorController& velmor) {
  hid_ = &hid;
  velmor_ = &velmor;
  SetMotorLink(&velmor);
  connect(&hid, &THidDeviceController::DeviceChange, this, [this] { HidCtlDeviceChange(); });
  connect(&hid, &THidDeviceController::DeviceData, this, [this] { HidCtlDeviceData(); });
  // The devices present at start; a refusal is told once the window is up.
  const std::string refusal = velmor.DeviceChange();
  if (!refusal.empty()) {
    // The text is copied into the lambda, so the message survives the local string.
    QTimer::singleShot(0, this, [this, text = QString::fromStdString(refusal)] {
      ctx_.Prompts.ShowError(text);
    });
  }
  UpdateControls();
}

// Unlike at start-up, a refusal on a later device change is shown at once. By then the controls
// already reflect the new devices.
void TF_Main::HidCtlDeviceChange() {
  if (velmor_ == nullptr) return;
  const std::string refusal = velmor_->DeviceChange();
  UpdateControls();
  if (!refusal.empty()) ctx_.Prompts.ShowError(QString::fromStdString(refusal));
}

void TF_Main::HidCtlDeviceData() { UpdateControls(); }

// Sends the whole motor state to the controller. Without a motor, the state changes only locally.
void TF_Main::SetController() {
  if (MotorPresent()) motorLink_->SetController(ctx_.Motors);
}

// channel must be 0 to 2, since it indexes the three displays. The display changes even without a
// motor.
void TF_Main::SetSpeed(int channel, int speed) {
  QLCDNumber* displays[] = {LCD_C0, LCD_C1, LCD_C2};
  displays[channel]->display(speed);
  if (MotorPresent()) motorLink_->SetSpeed(channel, speed);
}

// Stops all three channels and unchecks their buttons, then sends the stopped state before
// resetting the speed generator.
void TF_Main::SB_PanicClick() {
  for (int ch = 0; ch < 3; ++ch) ctx_.Motors.StopChannel(ch);
  for (QToolButton* b : {E0, E1, E2}) b->setChecked(false);
  SetController();
  if (MotorPresent()) motorLink_->ResetSpeedGenerator(ctx_.Motors);
  UpdateControls();
}

// The stored speed is sent before power follows the button's checked state, so a channel switched
// on runs at the speed shown.
void TF_Main::E0Click(int channel) {
  QToolButton* buttons[] = {E0, E1, E2};
  TMotorState& m = ctx_.Motors;
  SetSpeed(channel, m.Speed(channel));
  m.MotorPower[channel] = buttons[channel]->isChecked();
  SetController();
  UpdateControls();
}

// Each button is inverted on its own. With X on and Y, Z off, a click gives X off and Y, Z on.
// Each channel then goes through E0Click.
void TF_Main::SB_AllMotorsClick() {
  for (QToolButton* b : {E0, E1, E2}) b->setChecked(!b->isChecked());
  for (int ch = 0; ch < 3; ++ch) E0Click(ch);
}

// Every key event is emitted as KeyHookEvent first, before any filtering. RunGuarded catches
// exceptions from its receivers.
void TF_Main::KeyHookCallBack(std::uint32_t keyData) {
  RunGuarded(ctx_.Prompts, [&] { emit KeyHookEvent(keyData); });
  // Keys typed into a series name or the export window are theirs.
  if (measuring_.EditingSeriesName && measuring_.EditingSeriesName()) return;
  if (windows_.Export != nullptr && windows_.Export->isVisible()) return;
  const std::uint8_t scanCode = KeyScanCode(keyData);
  // While Setup is open, the scan code is stored and passed to SetupKeyCapture instead of moving
  // motors.
  if (windows_.Setup != nullptr && windows_.Setup->isVisible()) {
    SetupScanCode = scanCode;
    if (SetupKeyCapture) SetupKeyCapture(scanCode);
    return;
  }
  if (!SB_Active->isChecked()) return;
  TMotorState& m = ctx_.Motors;
  // Any key release stops every motion. All run flags are cleared and sent, and MotionState 0
  // marks none as running.
  if (KeyIsRelease(keyData)) {
    m.MotorRun = {};
    SetController();
    m.MotionState = 0;
    return;
  }
  const std::array<int, 7>& keys = ctx_.Settings.Keys;
  for (const TMotion& motion : kMotions) {
    // motion.state counts from 1 and indexes the key table one lower. Every motion whose key
    // matches starts in turn.
    if (keys[motion.state - 1] != scanCode) continue;
    // This return also skips the trigger check and the focus move for auto-repeated presses.
    if (m.MotionState == motion.state) return;  // a repeat of the running motion
    m.StartMotion(motion.state);
    SetController();
  }
  if (keys[kTriggerKey] == scanCode) TriggerKey(keyData);
  // Focus moves to E_Focus after each press that reaches this point.
  E_Focus->setFocus();
}

// Opens only when a motor is present. Signals are blocked while the knob is set to the stored
// speed, so opening it does not run K_XChange.
void TF_Main::LCD_C0MouseDown(int channel) {
  if (!MotorPresent()) return;
  const QGroupBox* boxes[] = {GB_XAxis, GB_YAxis, GB_ZAxis};
  KnobChannel = channel;
  L_MXTitle->setText(QString::fromLatin1(kKnobTitles[channel]));
  {
    const QSignalBlocker quiet(K_X);
    K_X->setValue(ctx_.Motors.Speed(channel));
  }
  // The panel sits 2 pixels above the bottom of the menu bar plus top panel, and 6 right of the
  // group box. It is clamped so its right edge stays inside: an 800-wide window and 72-wide panel
  // allow at most 728.
  const int top = P_Top->height() + menuBar()->height() - 2;
  const int left = boxes[channel]->mapTo(this, QPoint(0, 0)).x() + kKnobOffset;
  P_MX->move(std::min(left, std::max(0, width() - P_MX->width())), top);
  P_MX->raise();
  P_MX->show();
}

void TF_Main::K_XChange(int position) {
  TMotorState& m = ctx_.Motors;
  const int speed = std::min(position, m.MaxSpeed);
  m.Speed(KnobChannel) = speed;
  QLCDNumber* displays[] = {LCD_C0, LCD_C1, LCD_C2};
  displays[KnobChannel]->display(speed);
}

// Leaving the knob commits its position, and SetSpeed sends that speed to the motors.
void TF_Main::K_XMouseLeave() {
  K_XChange(K_X->value());
  SetSpeed(KnobChannel, ctx_.Motors.Speed(KnobChannel));
}

void TF_Main::HideKnob() {
  if (P_MX->isVisible()) P_MX->hide();
}

// Runs whenever the event loop is about to wait. The keypad is told only when MotionState differs
// from the value last shown.
void TF_Main::ApplicationEvents1Idle() {
  const int state = ctx_.Motors.MotionState;
  if (state == keypadMotionShown_) return;
  if (windows_.Keypad != nullptr) windows_.Keypad->ShowMotionState(state);
  keypadMotionShown_ = state;
  // One more idle pass at once, as after any change the idle handler makes.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}
