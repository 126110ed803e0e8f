#pragma once
// The main window's status panel: the measuring part (ring and value displays, direction,
// early/latewood indicator, connection lights) and the motor part (three channels and the
// motor buttons). Side by side when the window is wide enough, the motor part under the
// measuring part otherwise, so every display, caption and button shows whole from the classic
// 650 pixels of width up.
#include <QWidget>

class QBoxLayout;

class TStatusPanel : public QWidget {
  Q_OBJECT
 public:
  TStatusPanel(QWidget* measuringPart, QWidget* motorPart, QWidget* parent = nullptr);

  // The width that shows both parts side by side.
  int OneRowWidth() const;
  // The height at a given width: one row or two.
  int HeightAt(int width) const;
  bool TwoRows() const { return twoRows_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange(int width);

  QWidget* measuring_;
  QWidget* motors_;
  QBoxLayout* layout_;
  bool twoRows_ = false;
};
