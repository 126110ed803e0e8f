#pragma once
// The image layer drawn over the live video. Pixels of the drop-out colour are transparent; all
// coordinates are image pixels. Colours are Windows colour values (0x00BBGGRR, 255 = red).
//
// The layer is kept as the list of what was drawn since the last fill, not as pixels: redrawing
// the crosshair and data string on every encoder poll then costs microseconds, and the live
// display paints the few shapes over each frame at its zoom. The pixels exist on request
// (Layer()) and are burnt into snapped frames the same way.
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

using TColor = std::uint32_t;

class TOverlayBitmap {
 public:
  bool Enable() const { return enabled_; }
  void SetEnable(bool on);

  TColor DropOutColor() const { return dropOut_; }
  void SetDropOutColor(TColor color);

  void Fill(TColor color);
  void DrawLine(TColor color, int x1, int y1, int x2, int y2);

  QString FontName() const { return fontName_; }
  void SetFontName(const QString& name) { fontName_ = name; }
  int FontSize() const { return fontSize_; }  // points
  void SetFontSize(int points) { fontSize_ = points; }
  // (x, y) is the top left corner of the text; only the glyphs are drawn.
  void DrawText(TColor color, int x, int y, const QString& text);

  // Called by the camera control when the image size changes; the layer starts transparent.
  void Resize(QSize imageSize);
  QSize Size() const { return size_; }

  // The layer's pixels (RGB32, drop-out colour where nothing was drawn).
  const QImage& Layer() const;
  // Draws what the layer holds onto a frame of the layer's size (any format QPainter takes).
  void CompositeOnto(QImage& frame) const;
  // Draws the layer over a display that shows the image at `zoom` from its top left corner.
  void Paint(QPainter& painter, double zoom) const;

  // Told after every change; the live display repaints.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  struct Shape {
    enum Kind { Line, Text } kind;
    TColor color;
    int x1, y1, x2, y2;  // a line's ends; a text's anchor in x1, y1
    QString text;
    QString fontName;
    int fontSize;
  };
  void Changed();
  // True when some shape is in the drop-out colour (it erases) or the fill is opaque: then only
  // the pixel layer tells exactly what shows.
  bool NeedsPixels() const;
  void PaintShapes(QPainter& painter) const;

  bool enabled_ = false;
  TColor dropOut_ = 0x00FF00;
  TColor fill_ = 0x00FF00;
  QString fontName_ = QStringLiteral("Courier New");
  int fontSize_ = 20;
  QSize size_;
  std::vector<Shape> shapes_;
  mutable QImage layer_;
  mutable bool layerValid_ = false;
  std::function<void()> onChange_;
};

QRgb RgbFromTColor(TColor color);
TColor TColorFromRgb(QRgb rgb);
