/*
 * Shows the simulated motor controller as a grid: a cable check box across the top, a header row,
 * then one row of five label cells per channel. The check box only writes the operator's wish into
 * the shared record. Refresh, called on each refresh of the window, copies what the controller
 * published back into every cell, including the check box's own state.
 */
#include "motor_channels_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "sim/motor_rig.h"
#include "sim/table_state.h"

namespace {

const char* const kAxes[] = {"X (stage)", "Y", "Z"};
const char* const kHeaders[] = {"Axis", "Power", "Direction", "Motion", "Steps/s", "Position"};
constexpr int kColumns = 6;

// The label has no parent until the grid takes it.
QLabel* Cell(Qt::Alignment align = Qt::AlignCenter) {
  auto* label = new QLabel;
  label->setAlignment(align);
  return label;
}

// A lamp-like cell: bold text on a coloured ground when lit, grey when not; the same width
// either way, so the table does not jump.
void Lamp(QLabel* label, bool lit, const QString& text, const QColor& colour) {
  if (label->text() == text) return;  // a new style sheet costs a re-polish
  label->setText(text);
  label->setStyleSheet(
      lit ? QStringLiteral("background:%1;color:white;font-weight:bold;border-radius:3px;"
                           "padding:1px 6px")
                .arg(colour.name())
          : QStringLiteral("color:#808080;padding:1px 6px"));
}

}  // namespace

MotorChannelsPanel::MotorChannelsPanel(SharedTableState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Velmor motor controller"), parent), state_(state) {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(4);
  plugged_ = new QCheckBox(QStringLiteral("USB cable plugged in"));
  plugged_->setFocusPolicy(Qt::NoFocus);
  plugged_->setToolTip(QStringLiteral("Pull or plug in the controller's USB cable"));
  // Row 0 holds the check box across all columns, row 1 the headers, and rows 2 to 4 the channels.
  grid->addWidget(plugged_, 0, 0, 1, kColumns);
  connect(plugged_, &QCheckBox::toggled, this,
          [this](bool on) { state_.Record().motors.cableWanted = on ? 1 : 0; });
  for (int col = 0; col < kColumns; ++col) {
    auto* header = new QLabel(QString::fromLatin1(kHeaders[col]));
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    grid->addWidget(header, 1, col, col == 0 ? Qt::AlignLeft : Qt::AlignCenter);
  }
  const QFontMetrics metrics(font());
  for (int ch = 0; ch < 3; ++ch) {
    grid->addWidget(new QLabel(QString::fromLatin1(kAxes[ch])), 2 + ch, 0);
    Row& r = rows_[ch];
    // The five cells are assigned in Row's field order, which must match the header columns from
    // Power to Position.
    r = {Cell(), Cell(), Cell(), Cell(Qt::AlignRight | Qt::AlignVCenter),
         Cell(Qt::AlignRight | Qt::AlignVCenter)};
    // Room for the widest text each cell shows, so nothing is cut off or shifts.
    r.power->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Off")) + 20);
    r.direction->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Down \u25BC")) + 8);
    r.running->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Running")) + 24);
    r.speed->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("999999.9")) + 8);
    r.position->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-9999.999 mm")) + 8);
    QLabel* cells[] = {r.power, r.direction, r.running, r.speed, r.position};
    for (int col = 0; col < kColumns - 1; ++col) grid->addWidget(cells[col], 2 + ch, col + 1);
  }
  // The empty column after the last one takes all spare width, so the table stays packed on the
  // left.
  grid->setColumnStretch(kColumns, 1);
  // Fills the cells before the first timed refresh, so they start sized and readable.
  Refresh(0);
}

void MotorChannelsPanel::Refresh(double stageMm) {
  const MotorControllerRecord& record = state_.Record().motors;
  {
    // Blocking signals keeps setChecked from firing toggled, which would write the shown state
    // back as the operator's wish.
    const QSignalBlocker quiet(plugged_);
    plugged_->setChecked(record.pluggedIn.load() != 0);
  }
  for (int ch = 0; ch < 3; ++ch) {
    const MotorControllerRecord::Channel& c = record.channels[ch];
    const bool powered = c.powered.load() != 0, running = c.running.load() != 0;
    const double rate = c.stepRate.load();
    Row& r = rows_[ch];
    Lamp(r.power, powered, powered ? QStringLiteral("On") : QStringLiteral("Off"),
         QColor(200, 40, 30));
    r.direction->setText(c.direction.load() != 0 ? QStringLiteral("Up \u25B2")
                                                 : QStringLiteral("Down \u25BC"));
    Lamp(r.running, running, running ? QStringLiteral("Running") : QStringLiteral("Still"),
         QColor(40, 150, 60));
    r.speed->setText(rate > 0 ? QString::number(rate, 'f', 1) : QStringLiteral("-"));
    // Channel 0 shows the stage position passed in; the others convert their counted steps through
    // the rig's steps per millimetre.
    const double mm = ch == 0 ? stageMm
                              : static_cast<double>(c.steps.load()) / SimulatedMotorRig::kStepsPerMm;
    r.position->setText(QStringLiteral("%1 mm").arg(mm, 0, 'f', 3));
  }
}

QStringList MotorChannelsPanel::ChannelTexts(int channel) const {
  // Reads back the labels' texts, so it returns what the last Refresh showed; channel must be 0 to
  // 2.
  const Row& r = rows_[channel];
  return {r.power->text(), r.direction->text(), r.running->text(), r.speed->text(),
          r.position->text()};
}
