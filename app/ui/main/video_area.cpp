/*
 * A widget that paints the camera control's display frame, fitted to its own size, over a dark
 * fill. It repaints on every new frame and on every change of the live state. When no live video
 * runs or the frame is null, it paints a grey note instead.
 */
#include "app/ui/main/video_area.h"

#include <QPainter>

#include "app/video/camline_control.h"

TVideoArea::TVideoArea(TCamlineControl& camera, QWidget* parent) : QWidget(parent), IC_(camera) {
  setObjectName(QStringLiteral("IC"));
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
  connect(&IC_, &TCamlineControl::FrameReady, this, qOverload<>(&QWidget::update));
  connect(&IC_, &TCamlineControl::LiveStateChanged, this, qOverload<>(&QWidget::update));
}

void TVideoArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(16, 16, 16));
  const QImage& frame = IC_.DisplayFrame();
  if (IC_.LiveVideoRunning() && !frame.isNull()) {
    QSize fitted = frame.size();
    // The frame keeps its aspect ratio: 640x480 in an 800x400 area becomes 533x400, which is drawn
    // at x = (800-533)/2 = 133.
    fitted.scale(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
    return;
  }
  p.setPen(QColor(120, 120, 120));
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No live video"));
}
