/*
 * The splash and About window. It shows a logo, a version label, three device lines that are lit
 * or grey, a self-filling bar and an Ok button. At start-up the constructor starts a 50 ms timer
 * that fills the bar. When the bar is full, the window closes itself and runs the finished action.
 * ShowAbout stops the timer, hides the bar and shows the window modally. In that case showEvent
 * reveals Ok. A release on the logo or a click on Ok closes the window. Callers set usb, video,
 * motor and EncoderName and then call ActualizeScreen to repaint the lines.
 */
#include "app/ui/main/tf_splash.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/main/instrument_art.h"

namespace {

// A device line's text, made a little smaller and then cut with "..." when a long device name
// does not fit the fixed window.
class FittingLabel : public QLabel {
 public:
  explicit FittingLabel(const QString& text) : QLabel(text) {
    // With an ignored horizontal size policy, a long name cannot widen the grid. paintEvent fits
    // the text into whatever width it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    QFont f = font();
    constexpr double kStep = 0.93;
    // The font shrinks at most three times, by 7% each time, and stops as soon as the text fits: 9
    // pt becomes about 8.4, then 7.8, then 7.2.
    for (int i = 0; i < 3 && QFontMetrics(f).horizontalAdvance(text()) > area.width(); ++i) {
      f.setPointSizeF(f.pointSizeF() * kStep);
    }
    painter.setFont(f);
    painter.setPen(palette().color(foregroundRole()));
    // Whatever is still too wide after the shrinking is cut off with "..." on the right.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(f).elidedText(text(), Qt::ElideRight, area.width()));
  }
};

// One device line: the on/off picture pair at the same place and the label.
QLabel* AddDeviceLine(QGridLayout* grid, int row, QLabel*& on, QLabel*& off, const QString& text) {
  on = new QLabel;
  // Both pictures sit in the same grid cell, lit and unlit. SetLine keeps exactly one of them
  // visible.
  on->setPixmap(LightPixmap(QColor(40, 200, 40), true));
  off = new QLabel;
  off->setPixmap(LightPixmap(QColor(40, 200, 40), false));
  grid->addWidget(on, row, 0);
  grid->addWidget(off, row, 0);
  auto* label = new FittingLabel(text);
  grid->addWidget(label, row, 1);
  return label;
}

void SetLine(bool found, QLabel* on, QLabel* off, QLabel* label) {
  on->setVisible(found);
  off->setVisible(!found);
  QPalette pal = label->palette();
  // A device that was not found greys its text as well as its light.
  pal.setColor(QPalette::WindowText, found ? QColor(Qt::black) : kSilver);
  label->setPalette(pal);
}

}  // namespace

TF_Splash::TF_Splash(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
  setObjectName(QStringLiteral("F_Splash"));
  setWindowTitle(QStringLiteral("About XYLOMET"));
  setFixedSize(309, 215);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* outer = new QFrame(this);
  outer->setFrameShape(QFrame::Box);
  // This frame matches the fixed window size, so its box is the window's border.
  outer->setGeometry(0, 0, 309, 215);
  auto* column = new QVBoxLayout(outer);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(5);

  auto* top = new QHBoxLayout;
  Image1 = new QLabel;
  Image1->setPixmap(LogoPixmap(210, 62));
  // The filter routes mouse releases on the logo to Image1Click, which closes the window.
  Image1->installEventFilter(this);
  top->addWidget(Image1);
  L_Version = new QLabel(QStringLiteral("v1.x"));
  L_Version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  QFont vf = L_Version->font();
  vf.setBold(true);
  L_Version->setFont(vf);
  top->addWidget(L_Version, 1);
  column->addLayout(top);

  auto* devices = new QFrame;
  devices->setFrameShape(QFrame::StyledPanel);
  devices->setFrameShadow(QFrame::Sunken);
  devices->setAutoFillBackground(true);
  QPalette dp = devices->palette();
  dp.setColor(QPalette::Window, kPanelColour);
  devices->setPalette(dp);
  auto* grid = new QGridLayout(devices);
  grid->setContentsMargins(10, 5, 10, 5);
  grid->setVerticalSpacing(3);
  grid->setColumnStretch(1, 1);
  L_USB = AddDeviceLine(grid, 0, I_USBON, I_USBOFF, QStringLiteral("USBQuadrel encoder interface"));
  L_Video = AddDeviceLine(grid, 1, I_VideoOn, I_VideoOFF, QStringLiteral("Video camera"));
  L_Motor = AddDeviceLine(grid, 2, I_MotorOn, I_MotorOff, QStringLiteral("Velmor motor controller"));
  column->addWidget(devices);

  pb1 = new QProgressBar;
  pb1->setRange(0, 100);
  pb1->setValue(0);
  pb1->setTextVisible(false);
  pb1->setFixedHeight(12);
  column->addWidget(pb1);

  B_Ok = new QPushButton(QStringLiteral("&Ok"));
  B_Ok->setDefault(true);
  column->addWidget(B_Ok, 0, Qt::AlignHCenter);
  connect(B_Ok, &QPushButton::clicked, this, [this] { B_OkClick(); });

  // All three flags are still false here, so every line starts grey until the caller sets the
  // flags and calls again.
  ActualizeScreen();
  // Each tick adds 5, so 20 ticks, about one second, fill the bar.
  Timer1.setInterval(50);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1.start();
}

void TF_Splash::Stepit() {
  pb1->setValue(std::min(pb1->value() + 5, 100));
  if (pb1->value() < 100) return;
  pb1->hide();
  Timer1.stop();
  // The window is closed before the finished action runs.
  close();
  if (finished_) finished_();
}

void TF_Splash::ActualizeScreen() {
  SetLine(usb, I_USBON, I_USBOFF, L_USB);
  // A found encoder with a name replaces the line's default text.
  if (usb && !EncoderName.isEmpty()) L_USB->setText(EncoderName);
  SetLine(video, I_VideoOn, I_VideoOFF, L_Video);
  SetLine(motor, I_MotorOn, I_MotorOff, L_Motor);
}

void TF_Splash::ShowAbout() {
  // The flag must be set before exec, because FormShow reads it during showEvent. Stopping the
  // timer keeps the modal window from closing itself.
  fromMenu_ = true;
  Timer1.stop();
  pb1->hide();
  exec();
  fromMenu_ = false;
}

void TF_Splash::showEvent(QShowEvent* event) {
  // FormShow runs first, so the button's visibility and the centred position are already set when
  // the window appears.
  FormShow();
  QDialog::showEvent(event);
}

void TF_Splash::FormShow() {
  B_Ok->setVisible(fromMenu_);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

bool TF_Splash::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the release, and the window closes.
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
