/*
 * Builds the keypad's two rhomb buttons and sends each part's press and release to its handler.
 * Press starts motion state 1 to 6 through StartMotion. Release clears MotionState and the
 * channel's MotorRun flag. Both then call the controller update given to Connect, and both do
 * nothing until Connect has run. ShowMotionState maps a motion state back to a shown part.
 */
#include "app/ui/main/tf_keypad.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/devices/motor_state.h"

namespace {
using Part = TRhombButton::Part;
}  // namespace

TF_Keypad::TF_Keypad(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("F_Keypad"));
  setWindowTitle(QStringLiteral("Keypad"));
  setFixedSize(156, 114);
  setWindowOpacity(100.0 / 255.0);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(4, 2, 4, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(1);
  L_Axis12 = new QLabel(QStringLiteral("Axis 1/2"));
  L_Axis3 = new QLabel(QStringLiteral("Axis 3"));
  XEH = new TRhombButton(true);
  XEH->setObjectName(QStringLiteral("XEH"));
  XEH2 = new TRhombButton(false);
  XEH2->setObjectName(QStringLiteral("XEH2"));
  // Fixed sizes make XEH square and XEH2 a narrow upright rhomb, both 76 pixels tall.
  XEH->setFixedSize(76, 76);
  XEH2->setFixedSize(40, 76);
  grid->addWidget(L_Axis12, 0, 0, Qt::AlignHCenter);
  grid->addWidget(L_Axis3, 0, 1, Qt::AlignHCenter);
  grid->addWidget(XEH, 1, 0, Qt::AlignCenter);
  grid->addWidget(XEH2, 1, 1, Qt::AlignCenter);
  // Column 0, which holds the four-way button, gets twice the stretch of column 1.
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 1);
  column->addWidget(box);

  // Each part's press and release handler.
  struct Handlers {
    TRhombButton* button;
    Part part;
    void (TF_Keypad::*down)();
    void (TF_Keypad::*up)();
  };
  // Pairs each rhomb part with its member-function handlers. XEH has four entries and XEH2 two.
  const Handlers handlers[] = {
      {XEH, Part::Left, &TF_Keypad::XEHLeftMouseDown, &TF_Keypad::XEHLeftMouseUp},
      {XEH, Part::Right, &TF_Keypad::XEHRightMouseDown, &TF_Keypad::XEHRightMouseUp},
      {XEH, Part::Up, &TF_Keypad::XEHUpMouseDown, &TF_Keypad::XEHUpMouseUp},
      {XEH, Part::Down, &TF_Keypad::XEHDownMouseDown, &TF_Keypad::XEHDownMouseUp},
      {XEH2, Part::Down, &TF_Keypad::XEH2DownMouseDown, &TF_Keypad::XEH2DownMouseUp},
      {XEH2, Part::Up, &TF_Keypad::XEH2UpMouseDown, &TF_Keypad::XEH2UpMouseUp}};
  for (const Handlers& h : handlers) {
    // h is captured by value because the table lives only in the constructor. Each button emits
    // for all of its parts, so the part test lets only the matching entry's handler run.
    connect(h.button, &TRhombButton::PartPressed, this, [this, h](Part p) {
      if (p == h.part) (this->*h.down)();
    });
    connect(h.button, &TRhombButton::PartReleased, this, [this, h](Part p) {
      if (p == h.part) (this->*h.up)();
    });
  }
}

void TF_Keypad::Connect(TMotorState& motors, std::function<void()> setController) {
  motors_ = &motors;
  setController_ = std::move(setController);
}

void TF_Keypad::Press(int motionState) {
  if (motors_ == nullptr) return;
  motors_->StartMotion(motionState);
  if (setController_) setController_();
}

void TF_Keypad::Release(int channel) {
  if (motors_ == nullptr) return;
  // Any release zeroes the shared motion state, whichever channel it names.
  motors_->MotionState = 0;
  motors_->MotorRun[channel] = false;
  if (setController_) setController_();
}

void TF_Keypad::ShowMotionState(int motionState) {
  // XEH shows states 1-4, XEH2 states 5 and 6; 0 releases both.
  static constexpr Part kXeh[] = {Part::None, Part::Left, Part::Right, Part::Up, Part::Down};
  if (motionState == 0) {
    XEH->ShowPart(Part::None);
    XEH2->ShowPart(Part::None);
  } else if (motionState >= 1 && motionState <= 4) {
    // States 1 to 4 change only XEH and leave XEH2 as it is shown.
    XEH->ShowPart(kXeh[motionState]);
  } else if (motionState == 5) {
    XEH2->ShowPart(Part::Down);
  } else if (motionState == 6) {
    XEH2->ShowPart(Part::Up);
  }
}

void TF_Keypad::closeEvent(QCloseEvent* event) {
  hide();  // the close button hides the keypad; the Keypad action shows it again
  // Ignoring the event keeps the window alive, so the state set by Connect stays in place for the
  // next showing.
  event->ignore();
}
