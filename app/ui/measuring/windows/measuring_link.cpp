/*
 * Binds the encoder setup and the measuring cycle to the main and project windows in the
 * constructor and undoes each binding in the destructor. Polls reach the cycle through the main
 * window's Measuring bundle; triggers go from the main window to the project window and from it to
 * the cycle. In simulation mode the simulated camera draws its frames from the station.
 */
#include "measuring_link.h"

#include <QApplication>
#include <QTreeView>

#include "app/ui/main/app_context.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/measuring/encoder_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "sim/simulated_station.h"

namespace {

TSimulatedCamera* SimulatedCameraOf(TF_Main& main) {
  // Null when the main window's camera backend is not the simulated one.
  return dynamic_cast<TSimulatedCamera*>(&main.IC().Backend());
}

}  // namespace

TMeasuringLink::TMeasuringLink(TEncoderSetup& encoder, TMeasuringCycle& cycle, TF_Main& main,
                               TF_Quadrel& projectWindow)
    : encoder_(encoder), cycle_(cycle), main_(main), projectWindow_(projectWindow) {
  // The main window's camera supplies the frames stored with the measurements.
  cycle_.SetCamera(&main_.IC());
  // Every valid poll redraws the overlay with the new width; so does a new current series.
  cycle_.DrawOverlay = [this] { main_.DrawOverlay(0, 0, false); };
  projectWindow_.DrawOverlay = [this] { main_.DrawOverlay(0, 0, false); };
  cycle_.FillVSTM = [this] { projectWindow_.FillVSTM(); };
  cycle_.RepaintSeriesTree = [this] { projectWindow_.RepaintSeriesTree(); };
  projectWindow_.MeasureTrigger = [this](bool valid) { cycle_.Trigger(valid); };

  TF_Main::Measuring measuring;
  measuring.Quadrel = &encoder_.Quadrel();
  measuring.Cycle = &cycle_;
  // The main window's trigger passes through the project window, whose MeasureTrigger above hands
  // it to the cycle.
  measuring.Trigger = [this](bool valid) { projectWindow_.Trigger(valid); };
  // An in-place editor of the series tree lives in its viewport and has the focus.
  measuring.EditingSeriesName = [this] {
    const QWidget* viewport = projectWindow_.VSTP->viewport();
    const QWidget* focus = QApplication::focusWidget();
    // Focus on the viewport itself means the tree has it, not an editor inside it.
    return focus != nullptr && focus != viewport && viewport->isAncestorOf(focus);
  };
  main_.AttachMeasuring(std::move(measuring));

  if (SimulatedStation* station = encoder_.Station()) {
    if (TSimulatedCamera* camera = SimulatedCameraOf(main_)) {
      // The lambda holds the station as a raw pointer; the destructor clears the frame source
      // before the link is gone.
      camera->SetFrameSource([station](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
        station->RenderSample(w, h, rgb, stride);
      });
    }
  }
}

TMeasuringLink::~TMeasuringLink() {
  if (encoder_.Station()) {
    if (TSimulatedCamera* camera = SimulatedCameraOf(main_)) camera->SetFrameSource(nullptr);
  }
  // Clearing the bundle detaches the encoder and cycle from the main window before the callbacks
  // are emptied.
  main_.AttachMeasuring({});
  projectWindow_.MeasureTrigger = nullptr;
  projectWindow_.DrawOverlay = nullptr;
  cycle_.DrawOverlay = nullptr;
  cycle_.FillVSTM = nullptr;
  cycle_.RepaintSeriesTree = nullptr;
  cycle_.SetCamera(nullptr);
}
