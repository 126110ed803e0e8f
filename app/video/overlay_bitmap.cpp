#include "app/video/overlay_bitmap.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstring>

QRgb RgbFromTColor(TColor color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

TColor TColorFromRgb(QRgb rgb) {
  return static_cast<TColor>(qRed(rgb)) | (static_cast<TColor>(qGreen(rgb)) << 8) |
         (static_cast<TColor>(qBlue(rgb)) << 16);
}

void TOverlayBitmap::SetDropOutColor(TColor color) { dropOut_ = color & 0xFFFFFF; }

void TOverlayBitmap::Resize(QSize imageSize) {
  layer_ = QImage(imageSize, QImage::Format_RGB32);
  layer_.fill(RgbFromTColor(dropOut_));
}

void TOverlayBitmap::Fill(TColor color) {
  if (!layer_.isNull()) layer_.fill(RgbFromTColor(color));
}

void TOverlayBitmap::DrawLine(TColor color, int x1, int y1, int x2, int y2) {
  if (layer_.isNull()) return;
  QPainter painter(&layer_);
  // Hard edges: a blended edge pixel would neither be the colour nor transparent.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(RgbFromTColor(color)), 1));
  painter.drawLine(x1, y1, x2, y2);
}

void TOverlayBitmap::DrawText(TColor color, int x, int y, const QString& text) {
  if (layer_.isNull() || text.isEmpty()) return;
  QFont font(fontName_);
  // Points at the 96 dots per inch of a screen, independent of the machine's settings.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * 96.0 / 72.0))));
  font.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&layer_);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor(RgbFromTColor(color)));
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

void TOverlayBitmap::CompositeOnto(QImage& frame) const {
  if (layer_.isNull() || frame.size() != layer_.size()) return;
  const QRgb key = RgbFromTColor(dropOut_) & 0xFFFFFF;
  for (int y = 0; y < layer_.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(layer_.constScanLine(y));
    uchar* dst = frame.scanLine(y);
    for (int x = 0; x < layer_.width(); ++x) {
      const QRgb p = src[x] & 0xFFFFFF;
      if (p == key) continue;
      dst[3 * x] = static_cast<uchar>(qRed(p));
      dst[3 * x + 1] = static_cast<uchar>(qGreen(p));
      dst[3 * x + 2] = static_cast<uchar>(qBlue(p));
    }
  }
}
