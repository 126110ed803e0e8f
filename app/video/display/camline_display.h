#pragma once
// The visible part of the camera control: shows its frames at the display zoom from the top
// left corner with the overlay over them, and reports mouse presses and moves in display
// coordinates with the control's button and shift codes. Placed on the main window's client
// area. Painting copies a frame the capture thread has already scaled and draws the few overlay
// shapes, so it costs the user-interface thread little at any frame size.
#include <QWidget>

#include "app/video/camline_control.h"

class TCamlineDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TCamlineDisplay(TCamlineControl& control, QWidget* parent = nullptr);

  // The zoom the frames are drawn at: 1.0 while the display default is on.
  double EffectiveZoom() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  TCamlineControl& control_;
};

// The control's codes for Qt's mouse buttons and keyboard modifiers.
int CamlineButtonCode(Qt::MouseButton button);
int CamlineButtonsHeld(Qt::MouseButtons buttons);
int CamlineShiftCode(Qt::KeyboardModifiers modifiers);
