#include "encoder_setup.h"

#include "app/devices/tone_generator.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "legacyusb/legacy_usb_driver.h"
#include "sim/simulated_station.h"

TEncoderSetup::TEncoderSetup(bool simulate, const QString& programDir, const TSettings& settings)
    : tones_(CreateAlsaToneGenerator()) {
  TQuadrelEnvironment environment;
  if (simulate) {
    station_ = std::make_unique<SimulatedStation>(settings.Quadrel_EncoderResolution,
                                                  settings.Quadrel_SpindleHub);
    environment = {SimulatedStation::IoLibraryFolder(programDir.toStdString()),
                   &station_->LegacyDriver()};
  } else {
    systemLegacy_ = CreateSystemLegacyUsbDriver();
    environment = {programDir.toStdString(), systemLegacy_.get()};
  }
  quadrel_ = std::make_unique<TXUSBQuadrel>(environment);
}

TEncoderSetup::~TEncoderSetup() { quadrel_.reset(); }

TSettings StoredSettings(const TSettingsStore& store) {
  TSettings settings;
  try {
    store.Load(settings);
  } catch (const SettingsTypeError&) {
  }
  return settings;
}
