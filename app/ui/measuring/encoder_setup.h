#pragma once
// The encoder side of the program as main creates it once: the device layers (the real ones, or
// the simulated station's in simulation mode), the encoder component and the tone generator.
// Only the layers behind the component differ between the two modes; in simulation mode the
// operator at the table hears the tones as well.
#include <QString>
#include <memory>

class LegacyUsbDriver;
class SimulatedStation;
class TToneGenerator;
class TSettingsStore;
class TXUSBQuadrel;
struct TSettings;

class TEncoderSetup {
 public:
  // The simulated table takes its mechanics (encoder resolution, spindle hub) from `settings`;
  // main hands in StoredSettings, so the table matches what the program converts with. With
  // `legacyBox` the simulated table carries a legacy box beside the version-3 one.
  TEncoderSetup(bool simulate, const QString& programDir, const TSettings& settings,
                bool legacyBox = false);
  ~TEncoderSetup();

  TXUSBQuadrel& Quadrel() { return *quadrel_; }
  TToneGenerator& Tones() { return *tones_; }
  // The simulated station, or null when real hardware is used.
  SimulatedStation* Station() { return station_.get(); }

 private:
  std::unique_ptr<SimulatedStation> station_;
  std::unique_ptr<LegacyUsbDriver> systemLegacy_;
  std::unique_ptr<TToneGenerator> tones_;
  std::unique_ptr<TXUSBQuadrel> quadrel_;  // last: stops polling before the layers go
};

// The settings as the store holds them, read ahead of the main window's start-up; a value of the
// wrong type leaves the defaults from that key on (the start-up reports it).
TSettings StoredSettings(const TSettingsStore& store);
