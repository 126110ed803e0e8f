#pragma once
// The encoder side of the program as main creates it once: the device layers (the real ones, or
// the simulated station's in simulation mode), the encoder component, the tone generator and
// the measuring state. Only the layers behind the component differ between the two modes.
#include <QString>
#include <memory>

#include "measuring_state.h"

class LegacyUsbDriver;
class SimulatedStation;
class TToneGenerator;
class TXUSBQuadrel;
struct TSettings;

class TEncoderSetup {
 public:
  // The simulated table takes its mechanics from the settings as they stand.
  TEncoderSetup(bool simulate, const QString& programDir, const TSettings& settings);
  ~TEncoderSetup();

  TXUSBQuadrel& Quadrel() { return *quadrel_; }
  TToneGenerator& Tones() { return *tones_; }
  TMeasuringState& State() { return state_; }
  // The simulated station, or null when real hardware is used.
  SimulatedStation* Station() { return station_.get(); }

 private:
  std::unique_ptr<SimulatedStation> station_;
  std::unique_ptr<LegacyUsbDriver> systemLegacy_;
  std::unique_ptr<TToneGenerator> tones_;
  TMeasuringState state_;
  std::unique_ptr<TXUSBQuadrel> quadrel_;  // last: stops polling before the layers go
};
