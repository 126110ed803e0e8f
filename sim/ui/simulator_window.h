#pragma once
// "Simulated measuring table": the operator's side of the simulation. Crank the spindle with the
// mouse wheel, by dragging the sample strip or with the arrow keys (Shift: finer, Page keys:
// whole turns; B: on to just past the next ring border, as an operator aiming at it would),
// press the trigger with the button or the space bar, and read the true stage
// position, the ring under the crosshair and the tones the program played. While the program
// runs a simulated motor controller, the window shows its three channels below.
#include <QWidget>

class HeardTones;
class MotorChannelsPanel;
class QLabel;
class QPushButton;
class QTimer;
class SampleStrip;
class SimulatedMeasuringTable;

class SimulatorWindow : public QWidget {
  Q_OBJECT
 public:
  // `table` and `tones` are the station's, shared with the program; both outlive the window.
  SimulatorWindow(SimulatedMeasuringTable& table, const HeardTones& tones,
                  QWidget* parent = nullptr);

  // Turns of the spindle per wheel notch, arrow key and page key.
  static constexpr double kWheelTurn = 0.02;
  static constexpr double kKeyTurn = 0.01;
  static constexpr double kPageTurn = 1.0;

  void Crank(double revolutions);
  // Cranks forward until the crosshair stands just past the next ring border (or the bark).
  void CrankToNextBorder();
  void SetTrigger(bool pressed);
  MotorChannelsPanel* Motors() const { return motors_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Refresh();

  SimulatedMeasuringTable& table_;
  const HeardTones& tones_;
  SampleStrip* strip_;
  QLabel* position_;
  QLabel* ring_;
  QLabel* mechanics_;
  QLabel* heard_;
  QPushButton* trigger_;
  MotorChannelsPanel* motors_;
  QTimer* timer_;
  double shownPosition_ = -1e300;
};
