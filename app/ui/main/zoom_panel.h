#pragma once
// P_Zoom: the small panel over the live video with the vertical zoom slider TB (50 to 150,
// start 100), its scale "200%", "100%", "50%" and the marker S_100 beside "100%" that is green
// while the display shows the image at its own size.
#include <QFrame>

class QSlider;

class TZoomPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TZoomPanel(QWidget* parent = nullptr);

  // Green (0x00FF00) when the image is shown at its own size, white otherwise.
  void MarkDefault(bool atOwnSize);
  bool MarkedDefault() const { return marked_; }

  QSlider* TB;
  QFrame* S_100;

 private:
  bool marked_ = true;
};
