#pragma once
// "Keep on screen": the rectangle spanned by all monitors, and where a window whose top-left
// corner lies beyond it is moved back.
#include <QList>
#include <QPoint>
#include <QRect>

struct DesktopRect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive: left + width of the right-most monitor
  int bottom = 0;  // exclusive
};

// Starts at (0, 0, 0, 0) and widens over every monitor.
DesktopRect DesktopBounds(const QList<QRect>& monitors);

// A left edge beyond the right bound becomes 0, a top edge beyond the bottom bound becomes 0;
// anything else (also a negative position) stays.
QPoint KeepOnScreen(QPoint topLeft, const DesktopRect& bounds);
