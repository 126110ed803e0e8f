#pragma once
// Places top-level windows so that a person finds them: wholly on the screen and above the
// program's other windows.
#include <QPoint>
#include <QRect>

class QWidget;

// The top-left corner that puts a window's frame (`outer`) wholly into `available`, moved as
// little as possible; a frame larger than the area keeps its top-left corner in it.
QPoint ClampIntoArea(QRect outer, QRect available);

// Shows `window` with its frame in the bottom right corner of the available area of `near`'s
// screen (the primary screen without one), and raises it above the windows shown before.
void ShowInBottomRightCorner(QWidget& window, const QWidget* near);
