#pragma once
// The live video area of the main window: the camera control's current frame, fitted into the
// area, on black; a quiet note while no live video runs.
#include <QWidget>

class TCamlineControl;

class TVideoArea : public QWidget {
  Q_OBJECT
 public:
  explicit TVideoArea(TCamlineControl& camera, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TCamlineControl& IC_;
};
