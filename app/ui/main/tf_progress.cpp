/*
 * A borderless, always-on-top dialog that carries out the ProgressReporter calls of a file reader
 * or writer. Begin sets both lines, zeroes the bar, centres the window and shows it.
 * SetSecondLine, SetPosition and Step change the window and then call Pump, which repaints at most
 * every kPumpIntervalMs and ignores user input. End hides the window. Closing and Escape are
 * refused while running_ is set, which is from Begin to End.
 */
#include "app/ui/main/tf_progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TF_Progress::TF_Progress(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
  setObjectName(QStringLiteral("F_Progress"));
  setWindowTitle(QStringLiteral("XYLOMET progress"));  // never shown: the window has no border
  // The frame below is given the same 359 by 117 size, so its box outlines the whole window;
  // change both together.
  setFixedSize(359, 117);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setGeometry(0, 0, 359, 117);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(12, 10, 12, 10);
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32, 32));
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  L_1 = new QLabel;
  QFont bold = L_1->font();
  bold.setBold(true);
  L_1->setFont(bold);
  grid->addWidget(L_1, 0, 1);
  L_2 = new QLabel;
  grid->addWidget(L_2, 1, 1);
  PB = new QProgressBar;
  PB->setTextVisible(false);
  // The bar counts in hundredths until SetMaximum sets another maximum.
  PB->setRange(0, 100);
  grid->addWidget(PB, 2, 0, 1, 2);
  B_Cancel = new QPushButton(QStringLiteral("Cancel"));
  grid->addWidget(B_Cancel, 3, 1, Qt::AlignRight);
}

void TF_Progress::Begin(const QString& firstLine, const QString& secondLine) {
  L_1->setText(firstLine);
  L_2->setText(secondLine);
  PB->setValue(0);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Subtracting the window's own centre from the screen's centre gives its top-left corner: a
    // 1920x1080 screen has centre (959,539), the 359x117 window (179,58), so it moves to
    // (780,481).
    move(screen->geometry().center() - rect().center());
  }
  running_ = true;
  show();
  raise();
  // With `now`, the window paints at once, even if a pump ran only a moment ago.
  Pump(true);
}

void TF_Progress::SetSecondLine(const QString& text) {
  L_2->setText(text);
  Pump();
}

// A negative maximum becomes 0; a 0 to 0 range makes a QProgressBar show its busy indicator
// instead of a fill.
void TF_Progress::SetMaximum(int maximum) { PB->setMaximum(std::max(maximum, 0)); }

void TF_Progress::SetPosition(int position) {
  PB->setValue(position);
  Pump();
}

void TF_Progress::Step() {
  // Extra steps stop at the maximum: with a maximum of 10 and a value of 10, the value stays 10.
  PB->setValue(std::min(PB->value() + 1, PB->maximum()));
  Pump();
}

void TF_Progress::End() {
  running_ = false;
  // With the timer invalid, the next Pump before another Begin processes events at once instead of
  // waiting out the interval.
  sincePump_.invalidate();
  hide();
}

// Repaint without handling input: a click elsewhere must not start another command while a
// file is half written.
void TF_Progress::Pump(bool now) {
  // A Step 30 ms after the last pump returns here; one 55 ms after it processes events and
  // restarts the timer.
  if (!now && sincePump_.isValid() && sincePump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  sincePump_.start();
}

// Alt+F4 or the window manager's close would hide the progress of a save that goes on.
void TF_Progress::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TF_Progress::reject() {
  // Escape reaches reject; while running it is swallowed, just as a close is.
  if (!running_) QDialog::reject();
}
