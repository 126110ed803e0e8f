#include "app/video/display/camline_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

int CamlineButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return 0;
  }
}

int CamlineButtonsHeld(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= mbLeft;
  if (buttons & Qt::RightButton) code |= mbRight;
  if (buttons & Qt::MiddleButton) code |= mbMiddle;
  return code;
}

int CamlineShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = ssNone;
  if (modifiers & Qt::ShiftModifier) code |= ssShift;
  if (modifiers & Qt::ControlModifier) code |= ssCtrl;
  if (modifiers & Qt::AltModifier) code |= ssAlt;
  return code;
}

TCamlineDisplay::TCamlineDisplay(TCamlineControl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&control_, &TCamlineControl::FrameReady, this, qOverload<>(&QWidget::update));
  connect(&control_, &TCamlineControl::DisplayChanged, this, qOverload<>(&QWidget::update));
  connect(&control_, &TCamlineControl::LiveStateChanged, this, qOverload<>(&QWidget::update));
}

double TCamlineDisplay::EffectiveZoom() const {
  return control_.LiveDisplayDefault() ? 1.0 : control_.LiveDisplayZoomFactor();
}

QSize TCamlineDisplay::sizeHint() const {
  const QSize image(control_.ImageWidth(), control_.ImageHeight());
  return image.isEmpty() ? QSize(640, 480) : image;
}

void TCamlineDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QImage& frame = control_.DisplayFrame();
  if (!control_.LiveVideoRunning() || frame.isNull()) {
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(rect(), Qt::AlignCenter,
                     control_.DeviceValid() ? QStringLiteral("Live video stopped")
                                            : QStringLiteral("No video camera"));
    return;
  }
  const double zoom = EffectiveZoom();
  const QRect target(0, 0, static_cast<int>(std::lround(frame.width() * zoom)),
                     static_cast<int>(std::lround(frame.height() * zoom)));
  // Nearest neighbour: crosshair lines stay one sharp pixel wide at every zoom.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, frame);
}

void TCamlineDisplay::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  control_.NotifyMouseDown(CamlineButtonCode(event->button()),
                           CamlineShiftCode(event->modifiers()), p.x(), p.y());
}

void TCamlineDisplay::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  control_.NotifyMouseMove(CamlineButtonsHeld(event->buttons()),
                           CamlineShiftCode(event->modifiers()), p.x(), p.y());
}
