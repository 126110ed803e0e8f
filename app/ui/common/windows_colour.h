#pragma once
// Colours kept in the Windows order 0x00BBGGRR, so they read like the stored values.
#include <QColor>

inline QColor FromWindowsColor(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
