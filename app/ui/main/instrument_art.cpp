/*
 * Paints each picture at run time with antialiasing onto a new pixmap of the caller's size.
 * Coordinates are fractions of that size, so every picture scales. Only the logo has an opaque
 * white background; the lights, arrows and motor buttons start transparent. Nothing is cached, so
 * each call paints afresh.
 */
#include "app/ui/main/instrument_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

QPixmap LightPixmap(const QColor& colour, bool lit, int diameter) {
  QPixmap pm(diameter, diameter);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // An unlit light ignores colour and uses grey, darkened more than a lit one.
  const QColor base = lit ? colour : QColor(90, 90, 90);
  // The focus at 35% of the width and height puts the highlight at the upper left.
  QRadialGradient g(diameter * 0.35, diameter * 0.35, diameter * 0.7);
  g.setColorAt(0.0, lit ? base.lighter(170) : base.lighter(140));
  g.setColorAt(1.0, base.darker(lit ? 120 : 160));
  p.setBrush(g);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  // Inset by half a pixel so the 1-pixel outline lies fully inside the pixmap.
  p.drawEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
  return pm;
}

QPixmap LogoPixmap(int width, int height) {
  QPixmap pm(width, height);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The stem sits in a square of side height at the left; the text begins at 1.08 times the
  // height.
  const QPointF centre(height * 0.5, height * 0.5);
  const double outer = height * 0.46;
  // Bark, then the rings from the outside in, growing narrower towards the bark like a real
  // stem; a slightly eccentric pith makes it look grown rather than drawn.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(92, 64, 40));
  p.drawEllipse(centre, outer, outer * 0.96);
  p.setBrush(QColor(226, 196, 150));
  p.drawEllipse(centre, outer * 0.92, outer * 0.88);
  // Every third ring, i = 0, 3, 6 and 9, is drawn with a thicker pen.
  const int rings = 11;
  double r = outer * 0.9;
  for (int i = 0; i < rings && r > 2; ++i) {
    // The offset shrinks inwards: 11 × 0.35 = 3.85 px right (half that up) for the first ring,
    // 0.35 px for the eleventh.
    const double shift = (rings - i) * 0.35;
    p.setPen(QPen(QColor(150, 105, 60), i % 3 == 0 ? 1.6 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(centre.x() + shift, centre.y() - shift * 0.5), r, r * 0.95);
    // The step widens inwards. For height 100, outer is 46 and r starts at 41.4; it falls by 2.07,
    // then 2.62, and so on. The loop also stops once r is 2 or less.
    r -= outer * (0.045 + 0.012 * i);
  }
  p.setPen(QPen(QColor(200, 30, 30), 1.2));  // the measuring path along one radius
  p.drawLine(centre, QPointF(centre.x() + outer * 0.9, centre.y()));
  // The name beside it.
  QFont title(QStringLiteral("Sans Serif"));
  // Pixel sizes are truncated to whole pixels.
  title.setPixelSize(static_cast<int>(height * 0.36));
  title.setBold(true);
  title.setLetterSpacing(QFont::PercentageSpacing, 108);
  p.setFont(title);
  p.setPen(QColor(60, 70, 40));
  const QRectF text(height * 1.08, 0, width - height * 1.08, height * 0.7);
  p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("XYLOMET"));
  QFont sub(QStringLiteral("Sans Serif"));
  sub.setPixelSize(static_cast<int>(height * 0.12));
  p.setFont(sub);
  p.setPen(QColor(90, 90, 90));
  p.drawText(QRectF(height * 1.1, height * 0.72, width - height * 1.1, height * 0.28),
             Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tree-ring measuring station"));
  return pm;
}

QPixmap ArrowPixmap(bool left, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const double m = size * 0.2;
  if (left) {
    // Tip at the middle of the left side, base on the right; size 16 gives an inset m of 3.2.
    path.moveTo(m, size / 2.0);
    path.lineTo(size - m, m);
    path.lineTo(size - m, size - m);
  } else {
    path.moveTo(size - m, size / 2.0);
    path.lineTo(m, m);
    path.lineTo(m, size - m);
  }
  path.closeSubpath();
  p.fillPath(path, QColor(30, 30, 30));
  return pm;
}

namespace {
QPixmap Blank(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  return pm;
}
}  // namespace

QPixmap PowerPixmap(int size) {
  QPixmap pm = Blank(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 110, 20), size * 0.13, Qt::SolidLine, Qt::RoundCap));
  const QRectF ring(size * 0.18, size * 0.22, size * 0.64, size * 0.64);
  // Angles are in sixteenths of a degree: the arc starts at 120° and spans 300°, leaving a gap at
  // the top for the vertical stroke.
  p.drawArc(ring, 120 * 16, 300 * 16);
  p.drawLine(QPointF(size / 2.0, size * 0.1), QPointF(size / 2.0, size * 0.5));
  return pm;
}

QPixmap PanicPixmap(int size) {
  QPixmap pm = Blank(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF octagon;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5° puts flat edges at top, bottom and sides.
    const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
    octagon << QPointF(size / 2.0 + size * 0.46 * std::cos(a), size / 2.0 + size * 0.46 * std::sin(a));
  }
  p.setBrush(QColor(200, 20, 20));
  p.setPen(QPen(QColor(120, 0, 0), 1));
  p.drawPolygon(octagon);
  p.setPen(QPen(Qt::white, size * 0.14, Qt::SolidLine, Qt::RoundCap));
  // The white bar and the dot below it form an exclamation mark.
  p.drawLine(QPointF(size / 2.0, size * 0.25), QPointF(size / 2.0, size * 0.58));
  p.drawPoint(QPointF(size / 2.0, size * 0.76));
  return pm;
}

QPixmap KeyboardPixmap(int size) {
  QPixmap pm = Blank(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(size * 0.05, size * 0.25, size * 0.9, size * 0.55);
  p.setBrush(QColor(235, 235, 235));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.drawRoundedRect(body, 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 50));
  const double key = size * 0.12;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 5; ++col) {
      // Two rows of five square keys, each key size × 0.12, spaced 1.45 key widths across and 1.5
      // down.
      p.drawRect(QRectF(body.left() + size * 0.08 + col * key * 1.45,
                        body.top() + size * 0.08 + row * key * 1.5, key, key));
    }
  }
  // A wider bar near the bottom of the body.
  p.drawRect(QRectF(body.left() + size * 0.22, body.bottom() - size * 0.15, size * 0.45, key * 0.8));
  return pm;
}
