#pragma once
// The size of the main window on a first start, when no geometry is stored yet: the window
// opens large enough to show the whole status panel, the live video at full size and the
// project window's columns, or as much of that as the screen holds from the window's place;
// never smaller than the classic default.
#include <QPoint>
#include <QRect>
#include <QSize>

class TSettingsStore;

// `frame` is what the window system adds around the client area (title bar, borders).
QSize FirstStartSize(QPoint topLeft, QSize classic, QSize preferred, QSize frame, QRect available);

// Whether the store holds the main window's size from an earlier run.
bool MainWindowSizeStored(const TSettingsStore& store);
