/*
 * Records fills, lines and text as a list of shapes and turns them into pixels only when asked.
 * Each drawing call appends to or clears `shapes_` and then calls `Changed`, which marks the
 * cached layer stale and tells the listener. `Layer` rebuilds the RGB32 image lazily from `fill_`
 * and the shapes. `CompositeOnto` and `Paint` draw the shapes straight over the picture when the
 * fill is the drop-out colour and no shape uses it. Otherwise they key the pixel layer, so
 * drop-out pixels stay transparent. `Resize` must give a size first, because with an empty size
 * nothing is recorded.
 */
#include "app/video/overlay_bitmap.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Builds the font for one text shape from its recorded name and size. For example, 20 points
// becomes 20 * 96 / 72 = 26.67, which rounds to 27 pixels. A zero or negative size ends up at 1
// pixel.
QFont OverlayFont(const QString& name, int points) {
  QFont font(name);
  // Points at the 96 dots per inch of a screen, independent of the machine's settings.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  // Hard edges: a blended edge pixel would neither be the colour nor transparent.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

// The low byte is red, so 0x0000FF gives qRgb(255, 0, 0) and 0xFF0000 gives blue.
QRgb RgbFromTColor(TColor color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

// Alpha is dropped, so a colour taken through `RgbFromTColor` and back comes out unchanged.
TColor TColorFromRgb(QRgb rgb) {
  return static_cast<TColor>(qRed(rgb)) | (static_cast<TColor>(qGreen(rgb)) << 8) |
         (static_cast<TColor>(qBlue(rgb)) << 16);
}

// Every change passes through here, so the next `Layer` call repaints and the live display
// redraws.
void TOverlayBitmap::Changed() {
  layerValid_ = false;
  if (onChange_) onChange_();
}

void TOverlayBitmap::SetEnable(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Changed();
}

void TOverlayBitmap::SetDropOutColor(TColor color) {
  // Only the low 24 bits take part, so values that differ only in the top byte count as one
  // colour, both here and when keying.
  color &= 0xFFFFFF;
  if (dropOut_ == color) return;
  dropOut_ = color;
  Changed();
}

void TOverlayBitmap::Resize(QSize imageSize) {
  size_ = imageSize;
  // A new size starts fully transparent, and shapes placed in the old coordinates are dropped.
  fill_ = dropOut_;
  shapes_.clear();
  Changed();
}

void TOverlayBitmap::Fill(TColor color) {
  if (size_.isEmpty()) return;
  // A fill covers everything drawn before it.
  fill_ = color & 0xFFFFFF;
  shapes_.clear();
  Changed();
}

void TOverlayBitmap::DrawLine(TColor color, int x1, int y1, int x2, int y2) {
  if (size_.isEmpty()) return;
  shapes_.push_back({Shape::Line, color & 0xFFFFFF, x1, y1, x2, y2, {}, {}, 0});
  Changed();
}

void TOverlayBitmap::DrawText(TColor color, int x, int y, const QString& text) {
  if (size_.isEmpty() || text.isEmpty()) return;
  // The current font name and size are stored with the text, so a later `SetFontName` or
  // `SetFontSize` leaves text already drawn unchanged.
  shapes_.push_back({Shape::Text, color & 0xFFFFFF, x, y, 0, 0, text, fontName_, fontSize_});
  Changed();
}

bool TOverlayBitmap::NeedsPixels() const {
  // An opaque fill hides the video, and a shape in the drop-out colour punches a hole through
  // whatever lies under it. Only the keyed pixels show either effect exactly.
  if (fill_ != dropOut_) return true;
  return std::any_of(shapes_.begin(), shapes_.end(),
                     [&](const Shape& s) { return s.color == dropOut_; });
}

void TOverlayBitmap::PaintShapes(QPainter& painter) const {
  // Without antialiasing every painted pixel is exactly the shape's colour, which the exact-match
  // keying relies on.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  for (const Shape& s : shapes_) {
    const QColor colour(RgbFromTColor(s.color));
    if (s.kind == Shape::Line) {
      painter.setPen(QPen(colour, 1));
      painter.drawLine(s.x1, s.y1, s.x2, s.y2);
      continue;
    }
    painter.setFont(OverlayFont(s.fontName, s.fontSize));
    painter.setPen(colour);
    // The stored point is the top left of the text, but `drawText` takes the baseline, so the
    // ascent is added to y.
    painter.drawText(QPoint(s.x1, s.y1 + painter.fontMetrics().ascent()), s.text);
  }
}

const QImage& TOverlayBitmap::Layer() const {
  if (layerValid_) return layer_;
  // The image is reallocated only when the size changes. With an empty size it is null, so filling
  // and painting are skipped and a null image is returned.
  if (layer_.size() != size_) layer_ = QImage(size_, QImage::Format_RGB32);
  if (!layer_.isNull()) {
    layer_.fill(RgbFromTColor(fill_));
    QPainter painter(&layer_);
    PaintShapes(painter);
  }
  layerValid_ = true;
  return layer_;
}

void TOverlayBitmap::CompositeOnto(QImage& frame) const {
  // A frame of any other size is left untouched.
  if (size_.isEmpty() || frame.size() != size_) return;
  if (!NeedsPixels()) {
    QPainter painter(&frame);
    PaintShapes(painter);
    return;
  }
  // Exact colour keying of the pixel layer.
  const QImage frame32 = frame.convertToFormat(QImage::Format_RGB32);
  QImage out = frame32;
  const QImage& layer = Layer();
  // Only the low 24 bits are compared, because RGB32 pixels carry 0xFF in the alpha byte.
  const QRgb key = RgbFromTColor(dropOut_) & 0xFFFFFF;
  for (int y = 0; y < layer.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < layer.width(); ++x)
      if ((src[x] & 0xFFFFFF) != key) dst[x] = src[x];
  }
  frame = out.convertToFormat(frame.format());
}

void TOverlayBitmap::Paint(QPainter& painter, double zoom) const {
  // Nothing shows when there are no shapes and the fill is transparent.
  if (size_.isEmpty() || (shapes_.empty() && fill_ == dropOut_)) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The clip keeps the overlay inside the zoomed picture.
  painter.setClipRect(QRectF(0, 0, size_.width() * zoom, size_.height() * zoom), Qt::IntersectClip);
  if (NeedsPixels()) {
    // Rare (an opaque fill or an erasing shape): key the pixel layer.
    QImage keyed = Layer().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = RgbFromTColor(dropOut_) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
      auto* p = reinterpret_cast<QRgb*>(keyed.scanLine(y));
      for (int x = 0; x < keyed.width(); ++x)
        if ((p[x] & 0xFFFFFF) == key) p[x] = 0;
    }
    painter.drawImage(QRectF(0, 0, size_.width() * zoom, size_.height() * zoom), keyed);
    painter.restore();
    return;
  }
  // Crosshair lines are straight: one image pixel becomes a zoom-sized band, as the scaled
  // layer would show it, and at least one screen pixel.
  auto band = [zoom](int from, int to) {
    const double a = std::floor(std::min(from, to) * zoom);
    const double b = std::max(a + 1.0, std::floor((std::max(from, to) + 1) * zoom));
    return std::pair{a, b};
  };
  for (const Shape& s : shapes_) {
    // Only horizontal and vertical lines are filled as bands here. They therefore lie under the
    // diagonal lines and text of the second pass, whatever order they were drawn in.
    if (s.kind != Shape::Line || (s.x1 != s.x2 && s.y1 != s.y2)) continue;
    const auto [left, right] = band(s.x1, s.x2);
    const auto [top, bottom] = band(s.y1, s.y2);
    painter.fillRect(QRectF(left, top, right - left, bottom - top), QColor(RgbFromTColor(s.color)));
  }
  // The remaining shapes are drawn in image coordinates, and the scale maps them onto the display.
  painter.scale(zoom, zoom);
  for (const Shape& s : shapes_) {
    if (s.kind == Shape::Line && (s.x1 == s.x2 || s.y1 == s.y2)) continue;
    if (s.kind == Shape::Line) {
      painter.setPen(QPen(QColor(RgbFromTColor(s.color)), 1));
      painter.drawLine(s.x1, s.y1, s.x2, s.y2);
      continue;
    }
    painter.setFont(OverlayFont(s.fontName, s.fontSize));
    painter.setPen(QColor(RgbFromTColor(s.color)));
    painter.drawText(QPoint(s.x1, s.y1 + painter.fontMetrics().ascent()), s.text);
  }
  painter.restore();
}
