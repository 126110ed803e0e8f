#pragma once
// The LCD-style digit display of the status panel: seven-segment digits in the palette's
// window-text colour over the unlit segments, which stay visible in silver as on a real
// instrument display.
#include <QLCDNumber>
#include <QPixmap>

class TLcdDisplay : public QLCDNumber {
  Q_OBJECT
 public:
  TLcdDisplay(int digits, const QString& hint, QWidget* parent = nullptr);

  // Colour of the lit segments (black; silver while the device is missing).
  void SetLitColour(const QColor& colour);
  QColor LitColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLCDNumber unlit_;  // every segment on, drawn in silver under the digits; never shown
  QPixmap unlitPicture_;
};
