/*
 * Spans all monitor rectangles into one bound that always includes (0, 0). An empty list gives all
 * zeros. KeepOnScreen resets a coordinate to 0 only past the right or bottom edge.
 */
#include "app/ui/main/desktop_bounds.h"

#include <algorithm>

DesktopRect DesktopBounds(const QList<QRect>& monitors) {
  DesktopRect r;
  for (const QRect& m : monitors) {
    r.left = std::min(r.left, m.left());
    r.top = std::min(r.top, m.top());
    r.right = std::max(r.right, m.left() + m.width());
    r.bottom = std::max(r.bottom, m.top() + m.height());
  }
  return r;
}

QPoint KeepOnScreen(QPoint topLeft, const DesktopRect& bounds) {
  if (topLeft.x() > bounds.right) topLeft.setX(0);
  if (topLeft.y() > bounds.bottom) topLeft.setY(0);
  return topLeft;
}
