/*
 * Clears the control's overlay and redraws the crosshair and data string on it, and builds the
 * data string's text.
 */
#include "app/video/live_overlay.h"

#include <cmath>

#include "app/video/camline_control.h"

namespace {

// Display to image pixel; ties go to the even neighbour (the default rounding mode).
int ToImage(int display, double zoom) { return static_cast<int>(std::nearbyint(display / zoom)); }

}  // namespace

void DrawOverlay(TCamlineControl& ic, const TOverlayStyle& style, QPoint& crosshair, int x, int y,
                 bool place, const QString& dataText) {
  TOverlayBitmap& overlay = ic.OverlayBitmap();
  if (!ic.LiveVideoRunning() || !overlay.Enable()) return;
  overlay.SetDropOutColor(kOverlayDropOut);
  // The whole overlay is filled with the drop-out colour on each call, so earlier crosshairs and
  // text do not remain.
  overlay.Fill(overlay.DropOutColor());
  if (style.Crosshair) {
    const QPoint at = place ? QPoint(x, y) : crosshair;
    const double zoom = ic.LiveDisplayZoomFactor();
    // For example, display x 301 at zoom 2 gives 150.5, which rounds to image pixel 150.
    const int cx = ToImage(at.x(), zoom);
    const int cy = ToImage(at.y(), zoom);
    // Both lines span the whole image: one horizontal at row cy and one vertical at column cx.
    overlay.DrawLine(style.Color, 0, cy, ic.ImageWidth(), cy);
    overlay.DrawLine(style.Color, cx, 0, cx, ic.ImageHeight());
    crosshair = at;
  }
  if (style.DataString) {
    overlay.SetFontSize(style.FontSize);
    overlay.SetFontName(style.FontName);
    if (!dataText.isEmpty())
      overlay.DrawText(style.Color, style.DataPosition.x(), style.DataPosition.y(), dataText);
  }
}

QString OverlayDataString(const QString& seriesName, long long measurements,
                          const QString& formattedValue) {
  // The ring shown is one past measurements, so a count of 0 gives "Ring: 1".
  return QStringLiteral("[") + seriesName + QStringLiteral("] Ring: ") +
         QString::number(measurements + 1) + QStringLiteral("  Width:") + formattedValue;
}
