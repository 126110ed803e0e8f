#include "motor_channels_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "sim/motor_rig.h"

namespace {

const char* const kAxes[] = {"X (stage)", "Y", "Z"};

QLabel* Cell(Qt::Alignment align = Qt::AlignCenter) {
  auto* label = new QLabel;
  label->setAlignment(align);
  return label;
}

// A lamp-like cell: bold text on a coloured ground when lit.
void Lamp(QLabel* label, bool lit, const QString& text, const QColor& colour) {
  label->setText(text);
  label->setStyleSheet(lit ? QStringLiteral("background:%1;color:white;font-weight:bold;border-radius:3px;padding:0 4px")
                                 .arg(colour.name())
                           : QStringLiteral("color:#909090;padding:0 4px"));
}

}  // namespace

MotorChannelsPanel::MotorChannelsPanel(SimulatedMotorRig& rig, QWidget* parent)
    : QGroupBox(QStringLiteral("Velmor motor controller"), parent), rig_(rig) {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(3);
  plugged_ = new QCheckBox(QStringLiteral("USB cable plugged in"));
  grid->addWidget(plugged_, 0, 0, 1, 6);
  connect(plugged_, &QCheckBox::toggled, this, [this](bool on) {
    if (on == rig_.PluggedIn()) return;
    if (on) {
      rig_.PlugIn();
    } else {
      rig_.Unplug();
    }
  });
  const char* const headers[] = {"Axis", "Power", "Direction", "Motion", "Steps/s", "Travel"};
  for (int col = 0; col < 6; ++col) {
    auto* header = new QLabel(QString::fromLatin1(headers[col]));
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    grid->addWidget(header, 1, col, col == 0 ? Qt::AlignLeft : Qt::AlignCenter);
  }
  for (int ch = 0; ch < 3; ++ch) {
    grid->addWidget(new QLabel(QString::fromLatin1(kAxes[ch])), 2 + ch, 0);
    Row& r = rows_[ch];
    r = {Cell(), Cell(), Cell(), Cell(Qt::AlignRight | Qt::AlignVCenter),
         Cell(Qt::AlignRight | Qt::AlignVCenter)};
    QLabel* cells[] = {r.power, r.direction, r.running, r.speed, r.position};
    for (int col = 0; col < 5; ++col) grid->addWidget(cells[col], 2 + ch, col + 1);
  }
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &MotorChannelsPanel::Refresh);
  timer_->start();
  Refresh();
  // The lamps' padding shows only once polished; the panel never gets less than it needs.
  setMinimumHeight(sizeHint().height() + 3 * grid->verticalSpacing() + 12);
}

void MotorChannelsPanel::Refresh() {
  {
    const QSignalBlocker quiet(plugged_);
    plugged_->setChecked(rig_.PluggedIn());
  }
  for (int ch = 0; ch < 3; ++ch) {
    const SimulatedVelmorController::ChannelStatus s = rig_.Controller().Channel(ch);
    Row& r = rows_[ch];
    Lamp(r.power, s.powered, s.powered ? QStringLiteral("On") : QStringLiteral("Off"), QColor(200, 40, 30));
    r.direction->setText(s.direction ? QStringLiteral("Up \u25B2") : QStringLiteral("Down \u25BC"));
    Lamp(r.running, s.running, s.running ? QStringLiteral("Running") : QStringLiteral("Still"),
         QColor(40, 150, 60));
    r.speed->setText(s.stepRate > 0 ? QString::number(s.stepRate, 'f', 1) : QStringLiteral("-"));
    r.position->setText(QStringLiteral("%1 mm").arg(s.steps / SimulatedMotorRig::kStepsPerMm, 0, 'f', 3));
  }
}
