#pragma once
// The simulator window's view of the motor controller: whether its USB cable is plugged in (a
// check box that plugs or pulls it), and for each of the three channels its power, direction,
// whether it is stepping, its programmed step rate and where its axis stands (channel 0 drives
// the measuring stage). It reads what the program's simulated controller publishes in the
// table's shared state.
#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class SharedTableState;

class MotorChannelsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit MotorChannelsPanel(SharedTableState& state, QWidget* parent = nullptr);

  // Shows the published state; `stageMm` is the stage's position, channel 0's axis.
  void Refresh(double stageMm);

  QCheckBox* Cable() const { return plugged_; }
  // The texts of a channel's cells: power, direction, motion, steps/s, position.
  QStringList ChannelTexts(int channel) const;

 private:
  struct Row {
    QLabel* power;
    QLabel* direction;
    QLabel* running;
    QLabel* speed;
    QLabel* position;
  };
  SharedTableState& state_;
  QCheckBox* plugged_;
  std::array<Row, 3> rows_{};
};
