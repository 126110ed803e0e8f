#pragma once
// Brings a camera frame to the size the live display shows it at: the frame scaled by the
// display zoom, cut to the part that fits the display (the image is shown from its top left
// corner). Done on the capture thread, so that painting is a plain copy to the screen.
#include <QImage>
#include <QSize>

// The size of `image` drawn at `zoom`, rounded to whole pixels.
QSize ZoomedSize(QSize image, double zoom);

// `frame` (QImage::Format_RGB32) as the display shows it at `zoom` in a display of `viewport`
// (an empty viewport: no cut). At zoom 1 the frame itself is returned, shared, not copied.
QImage ScaleForDisplay(const QImage& frame, double zoom, QSize viewport);
