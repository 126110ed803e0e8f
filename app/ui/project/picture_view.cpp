/*
 * Holds an RGB32 copy of one picture and paints it from the top-left corner, either at its own
 * size or shrunk by FitRect. Mouse presses and moves are passed on unchanged as signals.
 * SetPicture and Clear both schedule a repaint.
 */
#include "picture_view.h"

#include <QMouseEvent>
#include <QPainter>

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  // Not opaque, so Qt fills the background first and any area the picture leaves uncovered shows
  // it.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPictureView::SetPicture(const QImage& picture) {
  picture_ = picture.convertToFormat(QImage::Format_RGB32);
  update();
}

void TPictureView::Clear() {
  picture_ = QImage();
  update();
}

QRect TPictureView::FitRect(QSize picture, QSize area) {
  if (picture.isEmpty() || area.isEmpty()) return {};
  if (picture.width() <= area.width() && picture.height() <= area.height())
    return QRect(QPoint(0, 0), picture);
  // A picture too large in either direction is scaled down with its proportions kept. For example,
  // 800x400 in a 400x400 area lands in 400x200.
  return QRect(QPoint(0, 0), picture.scaled(area, Qt::KeepAspectRatio));
}

void TPictureView::paintEvent(QPaintEvent*) {
  // Without a picture nothing is painted over the background.
  if (!HasPicture()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // nearest neighbour
  painter.drawImage(FitRect(picture_.size(), size()), picture_);
}

void TPictureView::mousePressEvent(QMouseEvent* event) { emit MouseDown(event); }
void TPictureView::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event); }
