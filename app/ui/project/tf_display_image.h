#pragma once
// The image browser ("Image"): the camera picture stored with the measurement selected in the
// project window, zoomed with the wheel (zoom 50 = the picture's own size), panned with the
// left button, saved to a file or cleared.
#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TMeasurement;
class TMeasurementObject;
class UserPrompts;
struct TProjectState;

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

 signals:
  void Paint(QPainter& painter);
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TF_DisplayImage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 100;
  static constexpr int kUnitZoom = 50;  // the picture at its own size
  static constexpr int kClearedPictureQuality = 90;

  TF_DisplayImage(const TProjectState& state, UserPrompts& prompts, QWidget* parent = nullptr);

  // The drawing rectangle of a picture of `size` at `zoom` (size x zoom / 50, rounded).
  static QRect DrawingRect(QSize size, int zoom);

  // Shows the picture of `measurement` (none: the empty state) and remembers `series` for
  // "Clear all images".
  void ImageChange(TMeasurementObject* series, TMeasurement* measurement);
  // Forgets a shown measurement or series that no longer exists in the open projects.
  void DropStaleReferences();
  // Run by "Clear all images" to show the selection again (the project window's selection).
  void SetSelectionRefresh(std::function<void()> refresh) { selectionRefresh_ = std::move(refresh); }
  // Called after the browser changed a project's records (cleared pictures).
  void SetRecordsChanged(std::function<void()> changed) { recordsChanged_ = std::move(changed); }

  int Zoom() const { return zoom; }
  TMeasurement* ShownMeasurement() const { return MO; }
  TMeasurementObject* LastSeries() const { return TheMO; }
  const QImage& ShownImage() const { return Image; }

  QToolButton* SB_Save;
  QToolButton* SB_Clear;
  QToolButton* SB_ClearSeries;
  QScrollArea* SB;
  TPaintBox* P;
  QStatusBar* SB_Image;
  QLabel* Panels[3];

  void FormMouseWheel(int delta);
  void SB_SaveClick();
  void SB_ClearClick();
  void SB_ClearSeriesClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Marks the series' project changed and tells the project window.
  void RecordsChanged(const TMeasurementObject* series);
  void PPaint(QPainter& painter);
  void PMouseDown(QMouseEvent* event);
  void PMouseMove(QMouseEvent* event);
  void ShowZoom();
  void SizePaintBox();
  bool StillOpen(const TMeasurementObject* series) const;

  const TProjectState& state_;
  UserPrompts& prompts_;
  std::function<void()> selectionRefresh_;
  std::function<void()> recordsChanged_;
  int mx = 0;
  int my = 0;
  int zoom = kUnitZoom;
  QImage Image;
  TMeasurement* MO = nullptr;
  TMeasurementObject* TheMO = nullptr;
};
