#include "app/video/display_scaler.h"

#include <libyuv/scale_argb.h>

#include <cmath>

QSize ZoomedSize(QSize image, double zoom) {
  return {static_cast<int>(std::lround(image.width() * zoom)),
          static_cast<int>(std::lround(image.height() * zoom))};
}

QImage ScaleForDisplay(const QImage& frame, double zoom, QSize viewport) {
  if (frame.isNull() || zoom == 1.0) return frame;
  const QImage source = frame.format() == QImage::Format_RGB32
                            ? frame
                            : frame.convertToFormat(QImage::Format_RGB32);
  const QSize full = ZoomedSize(source.size(), zoom);
  const QSize shown = viewport.isEmpty() ? full : full.boundedTo(viewport);
  if (shown.isEmpty()) return {};
  QImage out(shown, QImage::Format_RGB32);
  // Only the part from the top left corner that the display shows is computed. Zoomed in, each
  // image pixel becomes a sharp block of its own colour, so the operator sees the wood's real
  // pixels under the crosshair (libyuv's interpolating filters also shift flat colours by about
  // 1 %); zoomed out, pixels are averaged so no fine latewood line drops out.
  libyuv::ARGBScaleClip(source.constBits(), static_cast<int>(source.bytesPerLine()),
                        source.width(), source.height(), out.bits(),
                        static_cast<int>(out.bytesPerLine()), full.width(), full.height(), 0, 0,
                        shown.width(), shown.height(),
                        zoom > 1.0 ? libyuv::kFilterNone : libyuv::kFilterBox);
  return out;
}
