/*
 * Builds the operator's window onto the simulated table: a strip drawing the wood under a
 * crosshair, info labels, crank and trigger buttons, and the motor panel. Every input goes through
 * Crank, CrankToNextBorder or SetTrigger, which change the table and refresh at once. A 50 ms
 * timer refreshes as well, picking up what the program side changes, such as tones heard or the
 * motor controller appearing. Refresh reads everything from the table and repaints the strip only
 * when the stage has moved.
 */
#include "simulator_window.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "motor_channels_panel.h"
#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "sim/sample_picture.h"

// The wood around the stage position with the crosshair in the middle; wheel and drag crank.
class SampleStrip : public QWidget {
 public:
  SampleStrip(SimulatedMeasuringTable& table, SimulatorWindow& window)
      : table_(table), window_(window) {
    setMinimumSize(480, 90);
    setCursor(Qt::SizeHorCursor);
    setToolTip(QStringLiteral("Wheel or drag to crank the spindle"));
  }

 protected:
  // Each paint renders the whole strip afresh into an RGB image, row by row at the image's stride,
  // then draws the crosshair at the centre.
  void paintEvent(QPaintEvent*) override {
    QImage image(width(), height(), QImage::Format_RGB888);
    RenderSamplePicture(table_.Sample(), table_.StagePosition(), image.width(), image.height(),
                        image.bits(), image.bytesPerLine());
    QPainter p(this);
    p.drawImage(0, 0, image);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(width() / 2, 0, width() / 2, height());
    p.drawLine(width() / 2 - 8, height() / 2, width() / 2 + 8, height() / 2);
  }
  void wheelEvent(QWheelEvent* event) override {
    // A standard wheel notch reports 120, so one notch cranks kWheelTurn; finer wheels send
    // fractions of that.
    window_.Crank(event->angleDelta().y() / 120.0 * SimulatorWindow::kWheelTurn);
    event->accept();
  }
  // Remembering the press point makes the first move crank only by the distance dragged.
  void mousePressEvent(QMouseEvent* event) override { lastX_ = event->position().x(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Dragging the wood to the left brings what lies to its right under the crosshair.
    const double dx = lastX_ - event->position().x();
    lastX_ = event->position().x();
    const double mm = dx / kSamplePixelsPerMm;
    // Pixels become millimetres and those become spindle turns, so the wood follows the pointer.
    window_.Crank(mm / table_.SpindleHubMm());
  }

 private:
  SimulatedMeasuringTable& table_;
  SimulatorWindow& window_;
  double lastX_ = 0;
};

SimulatorWindow::SimulatorWindow(SimulatedMeasuringTable& table, const HeardTones& tones,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), table_(table), tones_(tones) {
  setWindowTitle(QStringLiteral("Simulated measuring table"));
  strip_ = new SampleStrip(table, *this);
  position_ = new QLabel;
  ring_ = new QLabel;
  mechanics_ = new QLabel;
  heard_ = new QLabel;
  trigger_ = new QPushButton(QStringLiteral("Trigger"));
  trigger_->setToolTip(QStringLiteral("Hold to press the trigger (space bar)"));
  // Buttons never take focus, so keys keep reaching this window and Space never clicks a focused
  // button.
  trigger_->setFocusPolicy(Qt::NoFocus);
  auto* back = new QPushButton(QStringLiteral("◀ Crank back"));
  auto* forward = new QPushButton(QStringLiteral("Crank forward ▶"));
  auto* nextBorder = new QPushButton(QStringLiteral("Next border ▶|"));
  nextBorder->setToolTip(QStringLiteral("Crank on to just past the next ring border (B)"));
  nextBorder->setFocusPolicy(Qt::NoFocus);
  connect(nextBorder, &QPushButton::clicked, this, [this] { CrankToNextBorder(); });
  // Held crank buttons repeat their clicks.
  back->setAutoRepeat(true);
  forward->setAutoRepeat(true);
  back->setFocusPolicy(Qt::NoFocus);
  forward->setFocusPolicy(Qt::NoFocus);
  connect(back, &QPushButton::clicked, this, [this] { Crank(-kKeyTurn); });
  connect(forward, &QPushButton::clicked, this, [this] { Crank(kKeyTurn); });
  // Using pressed and released rather than clicked keeps the trigger down exactly as long as the
  // button is held.
  connect(trigger_, &QPushButton::pressed, this, [this] { SetTrigger(true); });
  connect(trigger_, &QPushButton::released, this, [this] { SetTrigger(false); });

  auto* info = new QHBoxLayout;
  info->addWidget(position_);
  info->addStretch();
  info->addWidget(ring_);
  info->addStretch();
  info->addWidget(mechanics_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(nextBorder);
  buttons->addStretch();
  buttons->addWidget(heard_);
  buttons->addStretch();
  buttons->addWidget(trigger_);
  // The layout reparents the panel; it stays hidden until the program's controller is present.
  motors_ = new MotorChannelsPanel(table.State());
  motors_->setVisible(table.State().Record().motors.present.load() != 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(strip_, 1);
  layout->addLayout(info);
  layout->addLayout(buttons);
  layout->addWidget(motors_);
  setFocusPolicy(Qt::StrongFocus);
  resize(QSize(560, 190).expandedTo(sizeHint()));

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &SimulatorWindow::Refresh);
  timer_->start(50);
  Refresh();
}

void SimulatorWindow::Crank(double revolutions) {
  table_.CrankSpindle(revolutions);
  Refresh();
}

void SimulatorWindow::CrankToNextBorder() {
  // Just past the border, so the crosshair shows the new ring; every ring is then measured from
  // the same distance past its border and its width comes out true.
  constexpr double kPastBorderMm = 0.01;
  const SimulatedMeasuringTable& table = table_;
  const WoodSample& sample = table.Sample();
  const double x = table.StagePosition();
  const int rings = static_cast<int>(sample.Rings().size());
  for (int i = 0; i <= rings; ++i) {
    const double border = i < rings ? sample.RingStart(i) : sample.RingEnd(rings - 1);
    // The 1e-6 margin skips a border already reached: standing at 10.01 with rings starting at 10
    // and 11, the target is 11.01, a crank of 1.0 mm divided by the hub's mm per turn. Past the
    // bark's border nothing moves.
    if (border + kPastBorderMm > x + 1e-6) {
      Crank((border + kPastBorderMm - x) / table.SpindleHubMm());
      return;
    }
  }
}

void SimulatorWindow::SetTrigger(bool pressed) {
  table_.SetTriggerPressed(pressed);
  // Shows the button down also when the space bar pressed it.
  trigger_->setDown(pressed);
  Refresh();
}

void SimulatorWindow::keyPressEvent(QKeyEvent* event) {
  // Shift cranks a tenth as far on arrow keys; page keys ignore it.
  const double fine = event->modifiers() & Qt::ShiftModifier ? 0.1 : 1.0;
  switch (event->key()) {
    case Qt::Key_Right: Crank(kKeyTurn * fine); break;
    case Qt::Key_Left: Crank(-kKeyTurn * fine); break;
    case Qt::Key_PageDown: Crank(kPageTurn); break;
    case Qt::Key_PageUp: Crank(-kPageTurn); break;
    case Qt::Key_B: CrankToNextBorder(); break;
    case Qt::Key_Space:
      // Auto-repeat would press an already held trigger again.
      if (!event->isAutoRepeat()) SetTrigger(true);
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void SimulatorWindow::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat sends release events too; only the real release lets the trigger go.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    SetTrigger(false);
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void SimulatorWindow::Refresh() {
  const SimulatedMeasuringTable& table = table_;
  const double x = table.StagePosition();
  position_->setText(QStringLiteral("Stage: %1 mm").arg(x, 0, 'f', 3));
  const WoodSample& sample = table.Sample();
  QString where = QStringLiteral("before the first ring");
  const int rings = static_cast<int>(sample.Rings().size());
  for (int i = 0; i < rings; ++i) {
    // A position before the first border matches no ring and keeps the default text.
    if (x >= sample.RingStart(i) && x < sample.RingEnd(i)) {
      const bool early = x < sample.EarlywoodEnd(i);
      where = QStringLiteral("Ring %1, %2 (true width %3 mm)")
                  .arg(i + 1)
                  .arg(early ? QStringLiteral("earlywood") : QStringLiteral("latewood"))
                  .arg(sample.Rings()[i].WidthMm(), 0, 'f', 3);
    }
  }
  // The last ring's end counts as bark, not as part of that ring.
  if (rings > 0 && x >= sample.RingEnd(rings - 1)) where = QStringLiteral("bark");
  ring_->setText(where);
  mechanics_->setText(QStringLiteral("%1 counts/turn, %2 mm/turn")
                          .arg(table.EncoderResolution())
                          .arg(table.SpindleHubMm()));
  const HeardTones& heard = tones_;
  // The label stays empty until the first tone.
  if (heard.Count() > 0)
    heard_->setText(QStringLiteral("Tones heard: %1, last %2 Hz %3 ms")
                        .arg(heard.Count())
                        .arg(heard.Last().frequencyHz)
                        .arg(heard.Last().durationMs));
  // The program may start or end its simulated controller while the window is open.
  const bool motors = table_.State().Record().motors.present.load() != 0;
  // isVisibleTo reports the panel's own setting, so this also works before the window is shown;
  // adjustSize then fits the window to the panel appearing or going.
  if (motors != motors_->isVisibleTo(this)) {
    motors_->setVisible(motors);
    adjustSize();
  }
  if (motors) motors_->Refresh(x);
  // The strip is redrawn when the stage has moved, so an idle table costs nothing.
  if (x != shownPosition_) strip_->update();
  shownPosition_ = x;
}
