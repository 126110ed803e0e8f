/*
 * Shows the camera control's frames and overlay in a widget and turns Qt mouse events into the
 * control's button and shift codes. The widget repaints on the control's frame, display, overlay
 * and live-state signals. On show and resize it passes its size to the control, so the capture
 * thread scales frames only as far as they are visible. Painting normally copies the already
 * scaled display frame; only right after a zoom change does it scale the latest frame itself.
 */
#include "app/video/display/camline_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/video/display_scaler.h"

int CamlineButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    // Any other button, such as a side button, maps to 0.
    default: return 0;
  }
}

// Unlike CamlineButtonCode, this builds a mask of every button held, so a drag with left and right
// held reports 3.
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
  // With tracking on, moves also arrive while no button is held; they are reported with button
  // code 0.
  setMouseTracking(true);
  // The widget paints every pixel itself, so Qt does not clear the background first; the black
  // fills below keep stale pixels from showing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&control_, &TCamlineControl::FrameReady, this, qOverload<>(&QWidget::update));
  connect(&control_, &TCamlineControl::DisplayChanged, this, qOverload<>(&QWidget::update));
  connect(&control_, &TCamlineControl::OverlayChanged, this, qOverload<>(&QWidget::update));
  connect(&control_, &TCamlineControl::LiveStateChanged, this, qOverload<>(&QWidget::update));
}

double TCamlineDisplay::EffectiveZoom() const { return control_.DisplayZoom(); }

QSize TCamlineDisplay::sizeHint() const {
  const QSize image(control_.ImageWidth(), control_.ImageHeight());
  // Before any image size is known, the hint is 640 by 480.
  return image.isEmpty() ? QSize(640, 480) : image;
}

void TCamlineDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  control_.SetDisplayViewport(size());
}

void TCamlineDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  control_.SetDisplayViewport(size());
}

void TCamlineDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage frame = control_.DisplayFrame();
  if (!control_.LiveVideoRunning() || frame.isNull()) {
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(rect(), Qt::AlignCenter,
                     control_.DeviceValid() ? QStringLiteral("Live video stopped")
                                            : QStringLiteral("No video camera"));
    return;
  }
  const double zoom = EffectiveZoom();
  QRect shown;
  // Exact comparison: after any zoom change that no scaled frame has caught up with yet, the
  // second branch runs.
  if (control_.DisplayFrameZoom() == zoom) {
    // The usual case: the frame was scaled for this zoom on the capture thread; a plain copy.
    shown = frame.rect().intersected(rect());
    painter.drawImage(QPoint(0, 0), frame, shown);
  } else {
    // The zoom just changed: the last frame scaled here once, until the next one arrives.
    const QImage latest = control_.LatestFrame();
    // For example, a 640 by 480 frame at zoom 0.5 covers 320 by 240 from the top left corner.
    shown = QRect(QPoint(0, 0), ZoomedSize(latest.size(), zoom));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(shown, latest);
    shown = shown.intersected(rect());
  }
  // Black only where no image is.
  const QRegion rest = QRegion(rect()).subtracted(QRegion(shown));
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
  if (control_.OverlayBitmap().Enable()) control_.OverlayBitmap().Paint(painter, zoom);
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
