/*
 * A raised frame with a vertical slider, three scale labels and a small square marker. MarkDefault
 * paints the marker green or white and remembers the state for MarkedDefault. The main window
 * reads the slider value in hundredths of the zoom factor and calls MarkDefault when the factor
 * reaches 1.0.
 */
#include "app/ui/main/zoom_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

TZoomPanel::TZoomPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("P_Zoom"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  setCursor(Qt::ArrowCursor);

  TB = new QSlider(Qt::Vertical);
  TB->setObjectName(QStringLiteral("TB"));
  // The value is the zoom factor times 100, so 50 to 150 means 0.5 to 1.5.
  TB->setRange(50, 150);
  TB->setValue(100);
  TB->setTickPosition(QSlider::TicksLeft);
  TB->setTickInterval(25);
  TB->setFixedHeight(150);
  // Without focus, clicks on the slider leave keyboard input with the measuring.
  TB->setFocusPolicy(Qt::NoFocus);  // keys stay with the measuring

  S_100 = new QFrame;
  S_100->setObjectName(QStringLiteral("S_100"));
  S_100->setFixedSize(8, 8);
  S_100->setFrameShape(QFrame::Box);
  S_100->setAutoFillBackground(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);
  grid->addWidget(TB, 0, 0, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("200%")), 0, 2, Qt::AlignTop);
  grid->addWidget(S_100, 1, 1, Qt::AlignVCenter);
  grid->addWidget(new QLabel(QStringLiteral("100%")), 1, 2, Qt::AlignVCenter);
  grid->addWidget(new QLabel(QStringLiteral("50%")), 2, 2, Qt::AlignBottom);
  adjustSize();
  // The start value of 100 is the image at its own size, so the marker starts green.
  MarkDefault(true);
}

void TZoomPanel::MarkDefault(bool atOwnSize) {
  marked_ = atOwnSize;
  QPalette pal = S_100->palette();
  pal.setColor(QPalette::Window, atOwnSize ? QColor(0x00, 0xFF, 0x00) : QColor(Qt::white));
  S_100->setPalette(pal);
}
