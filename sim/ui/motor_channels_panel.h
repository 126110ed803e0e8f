#pragma once
// The simulator window's view of the motor controller: whether its USB cable is plugged in, and
// for each of the three channels its power, direction, whether it is stepping, its programmed
// step rate and the travel of its axis.
#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QTimer;
class SimulatedMotorRig;

class MotorChannelsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit MotorChannelsPanel(SimulatedMotorRig& rig, QWidget* parent = nullptr);

  void Refresh();

 private:
  struct Row {
    QLabel* power;
    QLabel* direction;
    QLabel* running;
    QLabel* speed;
    QLabel* position;
  };
  SimulatedMotorRig& rig_;
  QCheckBox* plugged_;
  std::array<Row, 3> rows_{};
  QTimer* timer_;
};
