#pragma once
// DrawOverlay: the one routine that draws the crosshair and the data string on the camera
// control's overlay. Callers are every valid encoder poll, mouse placement, the start of live
// video and the Setup window's device, colour and check-box changes.
#include <QPoint>
#include <QString>

#include "app/video/overlay_bitmap.h"

class TCamlineControl;

struct TOverlayStyle {
  bool Crosshair = true;   // "Crosshair"
  bool DataString = true;  // "Show data "
  TColor Color = 0x0000FF;
  QString FontName = QStringLiteral("Courier New");
  int FontSize = 20;
  QPoint DataPosition{10, 10};  // image coordinates of the data string's top left corner
};

inline constexpr TColor kOverlayDropOut = 0x00FF00;

// Redraws the overlay. With `place` the crosshair goes to display point (x, y) and, while the
// crosshair is on, that point becomes `crosshair` (the stored position); without, `crosshair`
// is drawn and x, y are ignored. The display point is divided by the display zoom (halves to
// even) to find the image pixel. `dataText` is the data string, empty without a current series.
// Does nothing unless live video runs and the overlay is enabled.
void DrawOverlay(TCamlineControl& ic, const TOverlayStyle& style, QPoint& crosshair, int x, int y,
                 bool place, const QString& dataText);

// "[name] Ring: n+1  Width:value" with the value already formatted.
QString OverlayDataString(const QString& seriesName, long long measurements,
                          const QString& formattedValue);
