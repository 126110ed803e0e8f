/*
 * Paints the small icons on transparent 16-pixel pixmaps with antialiasing and keeps them in a
 * function-local static array indexed by ProjectImage. kPainters maps each index to its paint
 * function in the enum's order. A new image therefore needs both an enum value and a painter at
 * the same position.
 */
#include "project_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

constexpr int kSize = 16;

using Painter = void (*)(QPainter&);

void PaintRemark(QPainter& p) {
  // A small marker disc: flags a ring remark in "Info" and reads as "no pith" beside the
  // stem disc of the pith picture.
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(QColor(238, 238, 238));
  // The half-pixel coordinates put 1-pixel outlines on pixel centres so antialiasing keeps them
  // sharp.
  p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  p.setBrush(QColor(120, 120, 120));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

void PaintCore(QPainter& p, bool earlyLate) {
  // A wood core seen from the side: rings as bands, latewood dark in the early/latewood kind.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(222, 184, 135));
  p.drawRoundedRect(QRectF(1, 5, 14, 6), 2, 2);
  // Draws bands at x 3, 6, 9 and 12, inside the core's span from 1 to 15.
  for (int x = 3; x < 15; x += 3) {
    if (earlyLate) {
      p.setBrush(QColor(120, 72, 30));
      p.drawRect(QRectF(x, 5, 1.5, 6));
    } else {
      p.setBrush(QColor(150, 100, 50));
      p.drawRect(QRectF(x, 5, 0.8, 6));
    }
  }
  p.setPen(QPen(QColor(110, 70, 35), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1.5, 5.5, 13, 5), 2, 2);
}

void PaintRingWidth(QPainter& p) { PaintCore(p, false); }
void PaintEarlyLate(QPainter& p) { PaintCore(p, true); }

void PaintPith(QPainter& p) {
  // A stem disc with its rings around a dark pith.
  p.setPen(QPen(QColor(120, 72, 30), 1));
  p.setBrush(QColor(235, 200, 150));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 40, 10));
  p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

void PaintProject(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(250, 210, 90));
  QPainterPath folder;
  folder.moveTo(1.5, 3.5);
  folder.lineTo(6.5, 3.5);
  folder.lineTo(8.0, 5.0);
  folder.lineTo(14.5, 5.0);
  folder.lineTo(14.5, 13.5);
  folder.lineTo(1.5, 13.5);
  folder.closeSubpath();
  p.drawPath(folder);
  p.setBrush(QColor(255, 230, 140));
  p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// The position in this array is the ProjectImage value, so its order must follow the enum.
constexpr std::array<Painter, kProjectImageCount> kPainters = {
    PaintRemark, PaintRingWidth, PaintEarlyLate, PaintPith, PaintProject};

}  // namespace

const QIcon& ProjectImageIcon(int index) {
  // Built once, on the first call, by a static initialiser. QPixmap needs a running
  // QGuiApplication, so the first call must come after one exists.
  static const std::array<QIcon, kProjectImageCount> icons = [] {
    std::array<QIcon, kProjectImageCount> result;
    for (int i = 0; i < kProjectImageCount; ++i) {
      QPixmap pixmap(kSize, kSize);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      kPainters[static_cast<std::size_t>(i)](painter);
      // The painter is ended before the pixmap is turned into an icon.
      painter.end();
      result[static_cast<std::size_t>(i)] = QIcon(pixmap);
    }
    return result;
  }();
  // An out-of-range index gets an empty icon. Because the result is returned by reference, that
  // icon must be static too.
  static const QIcon none;
  if (index < 0 || index >= kProjectImageCount) return none;
  return icons[static_cast<std::size_t>(index)];
}
