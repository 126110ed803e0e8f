/*
 * Draws and hit-tests the rhomb direction button. PartAt scales a point to the rhomb's half-width
 * and half-height, so the rhomb is the area where |dx| + |dy| <= 1, and picks the part from the
 * signs and the larger component. A left press stores the part in held_, shows it and emits
 * PartPressed. The matching release clears held_, unshows the part and emits PartReleased with the
 * held part, so the part reported on release is the one pressed, even if the mouse has moved.
 * paintEvent builds the parts as kites or halves and shades the part in shown_ as pressed.
 */
#include "app/ui/main/rhomb_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Inset of the rhomb from each widget edge, so the outline's pen is not clipped at the border.
constexpr double kMargin = 2.0;

// A pressed part takes a darkened highlight colour; the others take the plain button colour.
QColor Face(bool pressed, const QPalette& pal) {
  return pressed ? pal.color(QPalette::Highlight).darker(115) : pal.color(QPalette::Button);
}

// A small filled triangle pointing from `centre` towards `dir`.
QPolygonF Arrow(QPointF centre, QPointF dir, double size) {
  // The perpendicular of dir spreads the arrow's base sideways; for dir (0,-1) it is (1,0).
  const QPointF normal(-dir.y(), dir.x());
  return QPolygonF({centre + dir * size, centre - dir * (size * 0.6) + normal * (size * 0.8),
                    centre - dir * (size * 0.6) - normal * (size * 0.8)});
}

}  // namespace

TRhombButton::TRhombButton(bool fourWay, QWidget* parent) : QWidget(parent), fourWay_(fourWay) {
  setMinimumSize(fourWay ? QSize(64, 64) : QSize(34, 64));
  setFocusPolicy(Qt::NoFocus);
}

QRectF TRhombButton::Rhomb() const {
  return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

TRhombButton::Part TRhombButton::PartAt(const QPointF& point) const {
  const QRectF r = Rhomb();
  // Example: in a 64x64 widget the rhomb is 60x60 and centred at (32,32). The point (47,32) gives
  // dx = 15/30 = 0.5 and dy = 0, so in four-way mode it is Right.
  const double dx = (point.x() - r.center().x()) / (r.width() / 2);
  const double dy = (point.y() - r.center().y()) / (r.height() / 2);
  if (std::abs(dx) + std::abs(dy) > 1.0) return Part::None;
  // The two-way button is split only by the horizontal diagonal, so only the sign of dy counts.
  if (!fourWay_) return dy < 0 ? Part::Up : Part::Down;
  // A point exactly on a diagonal, where |dx| == |dy|, goes to Up or Down.
  if (std::abs(dx) > std::abs(dy)) return dx < 0 ? Part::Left : Part::Right;
  return dy < 0 ? Part::Up : Part::Down;
}

void TRhombButton::ShowPart(Part part) {
  // Repaints only when the shown part actually changes.
  if (part == shown_) return;
  shown_ = part;
  update();
}

void TRhombButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = Rhomb();
  const QPointF c = r.center(), top(c.x(), r.top()), bottom(c.x(), r.bottom()),
                left(r.left(), c.y()), right(r.right(), c.y());
  const QPalette& pal = palette();
  const QColor edge = isEnabled() ? pal.color(QPalette::Dark) : pal.color(QPalette::Mid);
  const QColor glyph = isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid);
  struct Piece {
    Part part;
    QPolygonF shape;
    QPointF dir;
  };
  std::vector<Piece> pieces;
  if (fourWay_) {
    // Each part is the kite around its corner, bounded by the lines from the centre to the
    // middles of the two edges at that corner.
    auto kite = [&c](QPointF tip, QPointF sideA, QPointF sideB) {
      return QPolygonF({c, (tip + sideA) / 2, tip, (tip + sideB) / 2});
    };
    pieces = {{Part::Up, kite(top, left, right), {0, -1}},
              {Part::Right, kite(right, top, bottom), {1, 0}},
              {Part::Down, kite(bottom, right, left), {0, 1}},
              {Part::Left, kite(left, bottom, top), {-1, 0}}};
  } else {
    pieces = {{Part::Up, QPolygonF({left, top, right}), {0, -1}},
              {Part::Down, QPolygonF({left, bottom, right}), {0, 1}}};
  }
  // The arrow size is a fraction of the rhomb's smaller side: 9% on the four-way button, 12% on
  // the two-way one.
  const double arrow = std::min(r.width(), r.height()) * (fourWay_ ? 0.09 : 0.12);
  for (const Piece& piece : pieces) {
    const bool pressed = piece.part == shown_;
    QLinearGradient shade(piece.shape.boundingRect().topLeft(), piece.shape.boundingRect().bottomRight());
    const QColor face = Face(pressed, pal);
    shade.setColorAt(0, pressed ? face.darker(120) : face.lighter(112));
    shade.setColorAt(1, pressed ? face.lighter(105) : face.darker(108));
    p.setPen(QPen(edge, 1));
    // A disabled button draws flat window-coloured parts with grey edges and glyphs, and no
    // gradient.
    p.setBrush(isEnabled() ? QBrush(shade) : QBrush(pal.color(QPalette::Window)));
    p.drawPolygon(piece.shape);
    // The arrow sits halfway between the centre and the part's tip.
    const QPointF at = c + QPointF(piece.dir.x() * r.width() * (fourWay_ ? 0.27 : 0.0),
                                   piece.dir.y() * r.height() * (fourWay_ ? 0.27 : 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? pal.color(QPalette::HighlightedText) : glyph);
    p.drawPolygon(Arrow(at, piece.dir, arrow));
  }
  p.setPen(QPen(edge.darker(120), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({top, right, bottom, left}));
}

void TRhombButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press outside the rhomb is ignored and leaves held_ as None.
  const Part part = PartAt(event->position());
  if (part == Part::None) return;
  held_ = part;
  ShowPart(part);
  emit PartPressed(part);
}

void TRhombButton::mouseReleaseEvent(QMouseEvent* event) {
  // A release with nothing held, such as after a press outside the rhomb, emits nothing.
  if (event->button() != Qt::LeftButton || held_ == Part::None) return;
  // Takes the held part and resets held_ in one step, so a second release finds None.
  const Part part = std::exchange(held_, Part::None);
  ShowPart(Part::None);
  emit PartReleased(part);
}
