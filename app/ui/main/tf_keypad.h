#pragma once
// The on-screen keypad: a small, partly transparent tool window over the main window whose two
// rhomb buttons drive the motor channels with the mouse. XEH moves axis 1 (left/right) and
// axis 2 (up/down), XEH2 axis 3. A press starts the part's motion, a release ends it; both then
// send the controller update. The main window mirrors key-driven motion onto the buttons.
#include <QWidget>
#include <functional>

#include "app/ui/main/rhomb_button.h"

class QLabel;
struct TMotorState;

class TF_Keypad : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Keypad(QWidget* parent = nullptr);

  // The flags the buttons set and the controller update they end with (the main window's).
  void Connect(TMotorState& motors, std::function<void()> setController);

  // Shows a motion state on the buttons (0 releases both; states of the other button leave it).
  void ShowMotionState(int motionState);

  // Press and release handlers of the rhomb parts.
  void XEHLeftMouseDown() { Press(1); }
  void XEHLeftMouseUp() { Release(0); }
  void XEHRightMouseDown() { Press(2); }
  void XEHRightMouseUp() { Release(0); }
  void XEHUpMouseDown() { Press(3); }
  void XEHUpMouseUp() { Release(1); }
  void XEHDownMouseDown() { Press(4); }
  void XEHDownMouseUp() { Release(1); }
  void XEH2DownMouseDown() { Press(5); }
  void XEH2DownMouseUp() { Release(2); }
  void XEH2UpMouseDown() { Press(6); }
  void XEH2UpMouseUp() { Release(2); }

  QLabel* L_Axis12;
  QLabel* L_Axis3;
  TRhombButton* XEH;
  TRhombButton* XEH2;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Press(int motionState);
  void Release(int channel);

  TMotorState* motors_ = nullptr;
  std::function<void()> setController_;
};
