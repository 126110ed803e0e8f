#include "measuring_link.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QTreeView>

#include "app/ui/common/window_placement.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/measuring/encoder_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "sim/simulated_station.h"
#include "simulator_window.h"

namespace {

TSimulatedCamera* SimulatedCameraOf(TF_Main& main) {
  return dynamic_cast<TSimulatedCamera*>(&main.IC().Backend());
}

}  // namespace

TMeasuringLink::TMeasuringLink(TEncoderSetup& encoder, TMeasuringCycle& cycle, TF_Main& main,
                               TF_Quadrel& projectWindow)
    : encoder_(encoder), cycle_(cycle), main_(main), projectWindow_(projectWindow) {
  cycle_.SetCamera(&main_.IC());
  cycle_.FillVSTM = [this] { projectWindow_.FillVSTM(); };
  cycle_.RepaintSeriesTree = [this] { projectWindow_.RepaintSeriesTree(); };
  projectWindow_.MeasureTrigger = [this](bool valid) { cycle_.Trigger(valid); };

  TF_Main::Measuring measuring;
  measuring.Quadrel = &encoder_.Quadrel();
  measuring.Cycle = &cycle_;
  measuring.Trigger = [this](bool valid) { projectWindow_.Trigger(valid); };
  // An in-place editor of the series tree lives in its viewport and has the focus.
  measuring.EditingSeriesName = [this] {
    const QWidget* viewport = projectWindow_.VSTP->viewport();
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus != viewport && viewport->isAncestorOf(focus);
  };
  main_.AttachMeasuring(std::move(measuring));

  if (SimulatedStation* station = encoder_.Station()) {
    if (TSimulatedCamera* camera = SimulatedCameraOf(main_)) {
      camera->SetFrameSource([station](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
        station->RenderSample(w, h, rgb, stride);
      });
    }
    simulator_ = std::make_unique<SimulatorWindow>(*station);
    // The operator's table stays in sight: a window of its own that the window manager keeps
    // above the main window, in the screen's bottom right corner, shown once the main window is
    // up. (The link is destroyed before the main window, so the unique owner stays the only one.)
    simulator_->setParent(&main_, Qt::Dialog);
    ShowSimulatorOnceTheMainWindowIsUp();
  }
}

// The main window's first showing runs events before the window is on the screen; a simulator
// shown then would end up under it.
void TMeasuringLink::ShowSimulatorOnceTheMainWindowIsUp() {
  constexpr int kLookAgainMs = 50;
  const QWindow* window = main_.windowHandle();
  if (window == nullptr || !window->isExposed() || main_.Context().StartingUp) {
    QTimer::singleShot(kLookAgainMs, simulator_.get(), [this] { ShowSimulatorOnceTheMainWindowIsUp(); });
    return;
  }
  ShowInBottomRightCorner(*simulator_, &main_);
}

TMeasuringLink::~TMeasuringLink() {
  if (encoder_.Station()) {
    if (TSimulatedCamera* camera = SimulatedCameraOf(main_)) camera->SetFrameSource(nullptr);
  }
  main_.AttachMeasuring({});
  projectWindow_.MeasureTrigger = nullptr;
  cycle_.FillVSTM = nullptr;
  cycle_.RepaintSeriesTree = nullptr;
  cycle_.SetCamera(nullptr);
}
