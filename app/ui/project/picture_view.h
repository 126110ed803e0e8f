#pragma once
// The project editor's picture view: a 32-bit picture drawn at the top left with
// nearest-neighbour resampling, in fit mode (its own size when it fits, otherwise shrunk to fit
// with its proportions kept).
#include <QImage>
#include <QWidget>

class TPictureView : public QWidget {
  Q_OBJECT

 public:
  explicit TPictureView(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);  // converted to 32 bits
  void Clear();                            // no picture, size 0 x 0
  const QImage& Picture() const { return picture_; }
  bool HasPicture() const { return !picture_.isNull() && picture_.width() > 0; }

  // Where a picture of `picture` size lands in a view of `area` size.
  static QRect FitRect(QSize picture, QSize area);

 signals:
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};
