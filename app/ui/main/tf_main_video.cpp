// The main window's live view: the overlay routine, the mouse on the live display, the zoom
// panel and wheel, full screen, starting and stopping video, the camera icons and image grabs.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <cmath>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/image_grab.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/zoom_panel.h"
#include "app/video/camline_control.h"
#include "app/video/live_overlay.h"

namespace {

constexpr int kZoomPanelDrop = 40;  // the panel opens this far below the mouse
constexpr double kZoomStep = 0.01;
constexpr double kZoomMin = 0.5;
constexpr double kZoomMax = 2.0;

QChar SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.front();
}

// Zoom steps stay on the grid of hundredths, so a hundred steps from 1.0 reach 2.0 exactly and
// "the image at its own size" is recognised again on the way back.
double ZoomStep(double zoom, int delta) {
  if (delta < 0 && zoom > kZoomMin) zoom -= kZoomStep;
  if (delta > 0 && zoom < kZoomMax) zoom += kZoomStep;
  return std::round(zoom * 100.0) / 100.0;
}

}  // namespace

void TF_Main::CreateLiveView() {
  P_Zoom = new TZoomPanel(this);
  P_Zoom->hide();
  TB = P_Zoom->TB;
  connect(TB, &QSlider::valueChanged, this, [this] { TBChange(); });
  connect(PM_SetZoom, &QAction::triggered, this, [this] { PM_SetZoomClick(); });
  connect(IC_.get(), &TCamlineControl::MouseDown, this,
          [this](int button, int shift, int x, int y) {
            try {
              ICMouseDown(button, shift, x, y);
            } catch (const std::exception& e) {
              ctx_.Prompts.ShowError(QString::fromStdString(e.what()));
            }
          });
  connect(IC_.get(), &TCamlineControl::MouseMove, this,
          [this](int buttons, int shift, int x, int y) { ICMouseMove(buttons, shift, x, y); });
  connect(IC_.get(), &TCamlineControl::LiveStateChanged, this, [this](bool live) {
    I_COn->setVisible(live);
    I_COff->setVisible(!live);
    UpdateVideoActions();
  });

  A_FullScreen->setCheckable(true);
  A_GrabImage->setShortcut(Qt::Key_F5);
  for (QLabel* icon : {I_COn, I_COff}) icon->setCursor(Qt::PointingHandCursor);
  I_COff->setToolTip(QStringLiteral("Click to start live video"));

  L_X = new QLabel(QStringLiteral("X: ---"));
  L_Y = new QLabel(QStringLiteral("Y: ---"));
  for (QLabel* label : {L_X, L_Y}) {
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("X: 00000")));
    statusBar()->addPermanentWidget(label);
  }
  statusBar()->setSizeGripEnabled(true);
}

void TF_Main::UpdateVideoActions() {
  const bool live = IC_->LiveVideoRunning();
  A_GrabImage->setEnabled(live);
  PM_SetZoom->setEnabled(live);
  // Without a camera the video commands are off instead of failing.
  A_StartVideo->setEnabled(IC_->DeviceValid());
  A_StopVideo->setEnabled(IC_->DeviceValid());
}

void TF_Main::DrawOverlay(int x, int y, bool place) {
  TSettings& s = ctx_.Settings;
  TOverlayStyle style;
  style.Crosshair = s.GrabCrosshairs;
  style.DataString = s.ShowDataString;
  style.Color = static_cast<TColor>(s.Color);
  style.FontName = s.FontName;
  style.FontSize = s.FontSize;
  style.DataPosition = QPoint(s.OverlayXPos, s.OverlayYPos);
  QString dataText;
  if (const TMeasurementObject* series = ctx_.Projects.CurrentSeries)
    dataText = OverlayDataString(series->Name, static_cast<long long>(series->Measurements.size()),
                             FormatWidth(ctx_.Measuring.CurrentValue, SystemDecimalSeparator()));
  QPoint stored(s.XPos, s.YPos);
  ::DrawOverlay(*IC_, style, stored, x, y, place, dataText);
  s.XPos = stored.x();
  s.YPos = stored.y();
}

void TF_Main::ICMouseDown(int button, int shift, int x, int y) {
  if (button == mbRight) {
    PM_Video->popup(P_Video->mapToGlobal(QPoint(x, y)));
    return;
  }
  if (shift & ssShift) {
    // The data string is anchored in image pixels, as given, without the zoom.
    ctx_.Settings.OverlayXPos = x;
    ctx_.Settings.OverlayYPos = y;
    DrawOverlay(0, 0, false);
    return;
  }
  if (P_Zoom->isVisible()) {
    P_Zoom->hide();
    return;
  }
  DrawOverlay(x, y, true);
}

void TF_Main::ICMouseMove(int buttons, int shift, int x, int y) {
  if (HideSpeedKnob) HideSpeedKnob();
  LastMouse = P_Video->mapTo(this, QPoint(x, y));
  if (buttons & mbLeft) {
    if (shift & ssShift) {
      ctx_.Settings.OverlayXPos = x;
      ctx_.Settings.OverlayYPos = y;
      DrawOverlay(0, 0, false);
    } else {
      DrawOverlay(x, y, true);
    }
  }
  const bool live = IC_->LiveVideoRunning();
  L_X->setText(live ? QStringLiteral("X: %1").arg(x) : QStringLiteral("X: ---"));
  L_Y->setText(live ? QStringLiteral("Y: %1").arg(y) : QStringLiteral("Y: ---"));
}

void TF_Main::ShowZoomPanel() {
  P_Zoom->adjustSize();
  QPoint at = LastMouse + QPoint(0, kZoomPanelDrop);
  // Kept inside the window, so a click near the bottom edge still shows the whole slider.
  at.setX(std::clamp(at.x(), 0, std::max(0, width() - P_Zoom->width())));
  at.setY(std::clamp(at.y(), 0, std::max(0, height() - P_Zoom->height())));
  P_Zoom->move(at);
  P_Zoom->show();
  P_Zoom->raise();
}

void TF_Main::PM_SetZoomClick() {
  if (!IC_->LiveVideoRunning()) return;
  ShowZoomPanel();
  ZoomTimer = 0;
}

void TF_Main::TBChange() {
  ZoomTimer = 0;
  if (IC_->LiveVideoRunning() && !Panning) IC_->SetLiveDisplayZoomFactor(TB->value() / 100.0);
  const bool ownSize = IC_->LiveDisplayZoomFactor() == 1.0;
  IC_->SetLiveDisplayDefault(ownSize);
  P_Zoom->MarkDefault(ownSize);
}

bool TF_Main::FormMouseWheel(int delta) {
  if (!IC_->LiveVideoRunning() || delta == 0) return false;
  // A tree of the project window with the focus keeps the wheel for its rows.
  if (QWidget* focus = QApplication::focusWidget(); focus && windows_.Quadrel) {
    for (const QTreeView* tree : windows_.Quadrel->findChildren<QTreeView*>())
      if (tree == focus || tree->isAncestorOf(focus)) return false;
  }
  Panning = true;
  ShowZoomPanel();
  ZoomTimer = 0;
  const double zoom = ZoomStep(IC_->LiveDisplayZoomFactor(), delta);
  IC_->SetLiveDisplayZoomFactor(zoom);
  IC_->SetLiveDisplayDefault(zoom == 1.0);
  P_Zoom->MarkDefault(zoom == 1.0);
  TB->setValue(static_cast<int>(std::lround(zoom * 100.0)));  // the slider stops at 150
  Panning = false;
  return true;
}

bool TF_Main::LiveViewEvent(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Over this window, but not over the docked project window, whose lists scroll.
    if (!widget || widget->window() != this || P_Dock->isAncestorOf(widget)) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    return FormMouseWheel(wheel->angleDelta().y());
  }
  if (event->type() == QEvent::MouseButtonPress && (watched == I_COn || watched == I_COff)) {
    try {
      CameraIconClick();
    } catch (const std::exception& e) {
      ctx_.Prompts.ShowError(QString::fromStdString(e.what()));
    }
    return true;
  }
  return false;
}

void TF_Main::CameraIconClick() {
  if (IC_->LiveVideoRunning())
    IC_->LiveStop();
  else
    IC_->LiveStart();  // the overlay stays as it was
  AMUpdate();
}

void TF_Main::A_StartVideoExecute() {
  IC_->LiveStart();
  IC_->OverlayBitmap().SetEnable(IC_->LiveVideoRunning());
  DrawOverlay(0, 0, false);
}

void TF_Main::A_StopVideoExecute() { IC_->LiveStop(); }

void TF_Main::A_GrabImageExecute() {
  if (!IC_->LiveVideoRunning()) return;
  FileDialogRequest request;
  request.title = QStringLiteral("Save image file");
  request.filters = {{QStringLiteral("Bitmap files"), QStringLiteral("*.bmp")},
                     {QStringLiteral("JPEG files"), QStringLiteral("*.jpg")}};
  request.overwritePrompt = true;  // and no default extension: the name is taken as typed
  const auto chosen = ctx_.Prompts.AskSaveFile(request);
  if (!chosen) return;
  GrabImageToFile(chosen->fileName, chosen->filterIndex == 2);
}

void TF_Main::GrabImageToFile(const QString& fileName, bool jpeg) {
  TGrabSteps steps;
  steps.StopTimer = [this] { T_GetValues.stop(); };
  steps.RestartTimer = [this] { T_GetValues.start(); };
  steps.RedrawOverlay = [this] { DrawOverlay(0, 0, false); };
  ::GrabImageToFile(*IC_, fileName, jpeg, ctx_.Settings.JPEGQuality, steps);
}

void TF_Main::A_FullScreenExecute() {
  // The action has toggled itself already.
  if (A_FullScreen->isChecked()) {
    // Left and top of the window with its border, width and height of the window.
    normalGeometry_ = QRect(frameGeometry().topLeft(), size());
    setWindowFlag(Qt::FramelessWindowHint, true);
    showMaximized();
  } else {
    setWindowFlag(Qt::FramelessWindowHint, false);
    showNormal();
    if (normalGeometry_.isValid()) {
      const auto restore = [this, g = normalGeometry_] {
        if (A_FullScreen->isChecked()) return;
        resize(g.size());
        move(g.topLeft());
      };
      restore();
      // The border comes back with a new native window, which the window manager places once
      // it is mapped: the remembered geometry is applied again after that.
      QTimer::singleShot(100, this, restore);
    }
  }
  repaint();
}
