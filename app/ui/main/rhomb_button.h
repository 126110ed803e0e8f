#pragma once
// A rhomb-shaped direction button: a diamond split into four triangular parts (left, right, up,
// down) by its diagonals, or into an upper and a lower half for two directions. The part under
// the mouse is pressed while a button is held; the shown part can also be set from outside, as
// the keypad does to mirror motion started by a key.
#include <QWidget>

class TRhombButton : public QWidget {
  Q_OBJECT
 public:
  enum class Part { None, Up, Left, Down, Right };

  // `fourWay`: left/right/up/down; otherwise only up and down.
  explicit TRhombButton(bool fourWay, QWidget* parent = nullptr);

  Part ShownPart() const { return shown_; }
  void ShowPart(Part part);
  // The part at a point in the widget, None outside the rhomb.
  Part PartAt(const QPointF& point) const;

 signals:
  void PartPressed(TRhombButton::Part part);
  void PartReleased(TRhombButton::Part part);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRectF Rhomb() const;

  const bool fourWay_;
  Part shown_ = Part::None;
  Part held_ = Part::None;  // the part pressed by the mouse, until the button is released
};
