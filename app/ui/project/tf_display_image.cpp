/*
 * Shows one measurement's stored picture in a floating tool window that stays on top, scaled by an
 * integer zoom step inside a white scroll area. ImageChange decodes the picture and sizes the
 * paint box P to DrawingRect, so the scroll range always matches the drawn picture. P only
 * forwards painting and mouse presses as signals, which this window handles in PPaint, PMouseDown
 * and PMouseMove. The window holds raw pointers to the shown measurement (MO) and its series
 * (TheMO), so each clearing action first calls DropStaleReferences to forget those whose project
 * is no longer open.
 */
#include "tf_display_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "picture_files.h"
#include "record_changes.h"

namespace {

// Fixed widths of the three status panels, in order: picture width, picture height, zoom
// percentage.
constexpr int kPanelWidths[3] = {80, 80, 50};

QToolButton* MakeToolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setIconSize(QSize(20, 20));
  return button;
}

}  // namespace

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  emit Paint(painter);
}
void TPaintBox::mousePressEvent(QMouseEvent* event) { emit MouseDown(event); }
void TPaintBox::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event); }

TF_DisplayImage::TF_DisplayImage(const TProjectState& state, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), state_(state), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Image"));
  resize(514, 411);

  auto* topPanel = new QWidget(this);
  SB_Save = MakeToolButton(this, QStyle::SP_DialogSaveButton, QStringLiteral("Save this image"));
  SB_Clear = MakeToolButton(this, QStyle::SP_DialogDiscardButton, QStringLiteral("Clear this image"));
  SB_ClearSeries = MakeToolButton(this, QStyle::SP_TrashIcon, QStringLiteral("Clear all images"));
  auto* buttons = new QHBoxLayout(topPanel);
  buttons->setContentsMargins(4, 2, 4, 2);
  buttons->addWidget(SB_Save);
  buttons->addWidget(SB_Clear);
  buttons->addWidget(SB_ClearSeries);
  buttons->addStretch();

  SB = new QScrollArea(this);
  SB->setFrameShape(QFrame::NoFrame);
  SB->setBackgroundRole(QPalette::Base);
  QPalette white = SB->palette();
  white.setColor(QPalette::Base, Qt::white);
  SB->setPalette(white);
  // A new box starts at zero size, so the scroll area shows no picture and no scroll bars until
  // ImageChange sizes it.
  P = new TPaintBox;
  P->resize(0, 0);
  SB->setWidget(P);
  // The viewport's wheel events are sent to eventFilter, where they zoom.
  SB->viewport()->installEventFilter(this);

  SB_Image = new QStatusBar(this);
  SB_Image->setSizeGripEnabled(true);
  for (int i = 0; i < 3; ++i) {
    Panels[i] = new QLabel(SB_Image);
    Panels[i]->setFixedWidth(kPanelWidths[i]);
    Panels[i]->setFrameShape(QFrame::StyledPanel);
    Panels[i]->setFrameShadow(QFrame::Sunken);
    SB_Image->addWidget(Panels[i]);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(topPanel);
  layout->addWidget(SB, 1);
  layout->addWidget(SB_Image);

  connect(SB_Save, &QToolButton::clicked, this, Guarded(prompts_, [this] { SB_SaveClick(); }));
  connect(SB_Clear, &QToolButton::clicked, this, Guarded(prompts_, [this] { SB_ClearClick(); }));
  connect(SB_ClearSeries, &QToolButton::clicked, this,
          Guarded(prompts_, [this] { SB_ClearSeriesClick(); }));
  // The painter and mouse events are captured by reference, which holds because the signals are
  // emitted and handled within the paint or mouse event itself.
  connect(P, &TPaintBox::Paint, this,
          [this](QPainter& painter) { RunGuarded(prompts_, [&] { PPaint(painter); }); });
  connect(P, &TPaintBox::MouseDown, this,
          [this](QMouseEvent* e) { RunGuarded(prompts_, [&] { PMouseDown(e); }); });
  connect(P, &TPaintBox::MouseMove, this,
          [this](QMouseEvent* e) { RunGuarded(prompts_, [&] { PMouseMove(e); }); });

  Panels[0]->setText(QStringLiteral("W:---"));
  Panels[1]->setText(QStringLiteral("H:---"));
  ShowZoom();
}

QRect TF_DisplayImage::DrawingRect(QSize size, int zoom) {
  // Rounded to the nearest integer, halves to even.
  const auto scaled = [zoom](int length) {
    // Example: a width of 640 at zoom 75 gives 640 x 75 / 50 = 960; at zoom 1 it gives 12.8, drawn
    // 13 wide.
    return static_cast<int>(std::nearbyint(static_cast<double>(length) * zoom / kUnitZoom));
  };
  return QRect(0, 0, scaled(size.width()), scaled(size.height()));
}

void TF_DisplayImage::ImageChange(TMeasurementObject* series, TMeasurement* measurement) {
  // The series is remembered even when there is nothing to show, so "Clear all images" still knows
  // which series to clear.
  TheMO = series;
  // No measurement, or a picture with no width, leaves the window empty: no image, dashes in the
  // size panels and a zero-size paint box.
  if (measurement == nullptr || measurement->Img.Width() < 1) {
    MO = nullptr;
    Image = QImage();
    Panels[0]->setText(QStringLiteral("W:---"));
    Panels[1]->setText(QStringLiteral("H:---"));
    SizePaintBox();
    P->update();
    return;
  }
  Panels[0]->setText(QStringLiteral("W:%1").arg(measurement->Img.Width()));
  Panels[1]->setText(QStringLiteral("H:%1").arg(measurement->Img.Height()));
  if (measurement->MO != nullptr)
    setWindowTitle(QStringLiteral("Image ") + measurement->MO->Name);
  MO = measurement;
  Image = DecodePicture(measurement->Img);
  SizePaintBox();
  P->update();
}

void TF_DisplayImage::SizePaintBox() {
  // The scroll area covers exactly the picture at the present zoom.
  P->resize(DrawingRect(Image.size(), zoom).size());
}

// The panel shows twice the zoom step, so the unit zoom 50 reads 100% and the range 1 to 100 reads
// 2% to 200%.
void TF_DisplayImage::ShowZoom() { Panels[2]->setText(QStringLiteral("%1%").arg(zoom * 2)); }

bool TF_DisplayImage::StillOpen(const TMeasurementObject* series) const {
  // A series counts as open while the project state can name the project holding it.
  return series != nullptr && state_.ProjectOf(series) != nullptr;
}

void TF_DisplayImage::DropStaleReferences() {
  // The series is checked first, so a series whose project was closed also drops the measurement
  // below.
  if (TheMO != nullptr && !StillOpen(TheMO)) TheMO = nullptr;
  if (MO == nullptr) return;
  // The measurement is kept only if the remembered series still owns it, compared by pointer;
  // otherwise the window returns to its empty state.
  const bool present =
      TheMO != nullptr &&
      std::any_of(TheMO->Measurements.begin(), TheMO->Measurements.end(),
                  [this](const auto& m) { return m.get() == MO; });
  if (!present) ImageChange(TheMO, nullptr);
}

void TF_DisplayImage::PPaint(QPainter& painter) {
  if (Image.isNull()) return;
  const QRect target = DrawingRect(Image.size(), zoom);
  painter.drawRect(target);
  painter.drawImage(target, Image);
}

void TF_DisplayImage::FormMouseWheel(int delta) {
  // Each wheel event moves zoom by one step within 1 to 100, then the box is resized, the zoom
  // panel updated and the picture repainted.
  if (delta > 0) {
    if (zoom < kMaxZoom) ++zoom;
  } else if (zoom > kMinZoom) {
    --zoom;
  }
  SizePaintBox();
  ShowZoom();
  P->update();
}

bool TF_DisplayImage::eventFilter(QObject* watched, QEvent* event) {
  // The wheel zooms instead of scrolling the picture.
  if (watched == SB->viewport() && event->type() == QEvent::Wheel) {
    FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    // Returning true keeps the scroll area from also scrolling by the same wheel turn.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TF_DisplayImage::wheelEvent(QWheelEvent* event) {
  // Wheel turns outside the picture area, such as over the buttons or the status bar, zoom as
  // well.
  FormMouseWheel(event->angleDelta().y());
  event->accept();
}

void TF_DisplayImage::PMouseDown(QMouseEvent* event) {
  mx = static_cast<int>(event->position().x());
  my = static_cast<int>(event->position().y());
}

void TF_DisplayImage::PMouseMove(QMouseEvent* event) {
  // Only a drag with the left button alone pans; other button combinations only take the focus.
  if (event->buttons() == Qt::LeftButton) {
    // Positions are in the paint box's coordinates, so scrolling by the difference keeps the
    // grabbed point under the pointer.
    const int x = static_cast<int>(event->position().x());
    const int y = static_cast<int>(event->position().y());
    SB->horizontalScrollBar()->setValue(SB->horizontalScrollBar()->value() - (x - mx));
    SB->verticalScrollBar()->setValue(SB->verticalScrollBar()->value() - (y - my));
  }
  SB->setFocus();  // so that the wheel zooms this picture
}

void TF_DisplayImage::SB_SaveClick() {
  if (Image.isNull() || Image.width() == 0) return;
  FileDialogRequest request;
  request.title = QStringLiteral("Save image");
  request.filters = {{QStringLiteral("JPEG files"), QStringLiteral("*.jpg")},
                     {QStringLiteral("Bitmap files"), QStringLiteral("*.bmp")}};
  request.defaultExtension = QStringLiteral("jpg");
  request.overwritePrompt = true;
  const auto chosen = prompts_.AskSaveFile(request);
  if (!chosen) return;
  // The chosen filter entry decides the format, whatever the name ends in.
  QString error;
  // Filter index 1 writes a JPEG at quality 90; any other index writes a bitmap.
  const bool written =
      chosen->filterIndex == 1
          ? SaveJpegFile(Image, kClearedPictureQuality, chosen->fileName, error)
          : SaveBitmapFile(Image, chosen->fileName, error);
  if (!written) prompts_.ShowError(error);
}

void TF_DisplayImage::SB_ClearClick() {
  // Stale pointers are dropped first, so a measurement that no longer exists is never written to.
  DropStaleReferences();
  if (MO == nullptr) return;
  if (!prompts_.AskYesNo(QStringLiteral("Clear this image?"))) return;
  // The picture is replaced by an empty one at quality 90; ImageChange then redraws the same
  // measurement and falls to the empty state when the new picture has no width.
  MO->Img = TJpegPicture(kClearedPictureQuality);
  RecordsChanged(MO->MO);
  ImageChange(TheMO, MO);
}

void TF_DisplayImage::SB_ClearSeriesClick() {
  DropStaleReferences();
  if (TheMO == nullptr) return;
  if (!prompts_.AskYesNo(QStringLiteral("Clear image series?"))) return;
  bool cleared = false;
  // Every picture is replaced, but the series is reported changed only when at least one of them
  // had content.
  for (const auto& measurement : TheMO->Measurements) {
    cleared = cleared || !measurement->Img.Empty();
    measurement->Img = TJpegPicture(kClearedPictureQuality);
  }
  if (cleared) RecordsChanged(TheMO);
  // The refresh reselects the current measurement, which can replace MO and TheMO, so the stale
  // check runs again afterwards.
  if (selectionRefresh_) {
    selectionRefresh_();
  }
  DropStaleReferences();
  // A shown measurement whose picture is now empty switches the window to its empty state.
  if (MO != nullptr && MO->Img.Empty()) ImageChange(TheMO, nullptr);
}

void TF_DisplayImage::RecordsChanged(const TMeasurementObject* series) {
  // The project state is marked first, then the owner is told through its callback when one is
  // set.
  MarkSeriesChanged(state_, series);
  if (recordsChanged_) recordsChanged_();
}
