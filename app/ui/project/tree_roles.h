#pragma once
#include <QColor>
#include <Qt>

// Image index of a cell in the shared picture list (project_images.h); -1 when none.
inline constexpr int ImageIndexRole = Qt::UserRole + 1;

// Colours are kept in the Windows order 0x00BBGGRR so they read like the stored values.
inline QColor FromWindowsColor(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
