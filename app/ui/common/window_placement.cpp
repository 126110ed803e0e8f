#include "app/ui/common/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
// What a window manager adds around a window that is not mapped yet: borders and a title bar.
constexpr QSize kTypicalFrame(16, 40);
}  // namespace

QPoint ClampIntoArea(QRect outer, QRect available) {
  const int x = std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width()));
  const int y = std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height()));
  return {x, y};
}

void ShowInBottomRightCorner(QWidget& window, const QWidget* near) {
  const QScreen* screen = near != nullptr ? near->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  window.show();
  if (screen != nullptr) {
    const QRect available = screen->availableGeometry();
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isEmpty()) frame = kTypicalFrame;
    const QSize outer = window.size() + frame;
    const QPoint corner = ClampIntoArea(QRect(available.bottomRight() - QPoint(outer.width(), outer.height()) + QPoint(1, 1), outer), available);
    // The frame's place: the window manager puts the title bar there.
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(corner);
  }
  window.raise();
}
