#pragma once
// The image layer drawn over the live video. Pixels of the drop-out colour are transparent; all
// coordinates are image pixels. Colours are Windows colour values (0x00BBGGRR, 255 = red).
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

using TColor = std::uint32_t;

class TOverlayBitmap {
 public:
  bool Enable() const { return enabled_; }
  void SetEnable(bool on) { enabled_ = on; }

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
  QSize Size() const { return layer_.size(); }
  // Copies every non-transparent layer pixel onto the frame (same size, RGB888).
  void CompositeOnto(QImage& frame) const;
  const QImage& Layer() const { return layer_; }

 private:
  bool enabled_ = false;
  TColor dropOut_ = 0x00FF00;
  QString fontName_ = QStringLiteral("Courier New");
  int fontSize_ = 20;
  QImage layer_;  // RGB32
};

QRgb RgbFromTColor(TColor color);
TColor TColorFromRgb(QRgb rgb);
