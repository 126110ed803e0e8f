#pragma once
// Joins the encoder side and the measuring cycle into the program's windows, as main does: the
// main window's status panel and start-up, the project window's trigger and trees, the camera
// frames for the measurements, and in simulation mode the picture of the sample under the stage
// and the simulator window. Destroying the link unbinds all of it.
#include <memory>

class SimulatorWindow;
class TEncoderSetup;
class TF_Main;
class TF_Quadrel;
class TMeasuringCycle;

class TMeasuringLink {
 public:
  // `encoder` and `cycle` outlive the link; so do the two windows.
  TMeasuringLink(TEncoderSetup& encoder, TMeasuringCycle& cycle, TF_Main& main,
                 TF_Quadrel& projectWindow);
  ~TMeasuringLink();
  TMeasuringLink(const TMeasuringLink&) = delete;
  TMeasuringLink& operator=(const TMeasuringLink&) = delete;

  // The window titled "Simulated measuring table"; null with real hardware.
  SimulatorWindow* Simulator() { return simulator_.get(); }

 private:
  void ShowSimulatorOnceTheMainWindowIsUp();

  TEncoderSetup& encoder_;
  TMeasuringCycle& cycle_;
  TF_Main& main_;
  TF_Quadrel& projectWindow_;
  std::unique_ptr<SimulatorWindow> simulator_;
};
