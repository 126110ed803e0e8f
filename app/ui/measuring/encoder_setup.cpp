#include "encoder_setup.h"

#include "app/devices/tone_generator.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "legacyusb/legacy_usb_driver.h"
#include "sim/simulated_station.h"

namespace {

constexpr uint32_t kSampleSeed = 2026;
constexpr int kSampleRings = 80;

// Plays each tone and lets the operator at the simulated table hear it too, so a run without a
// sound device still shows every signal.
class TonesHeardAtTable final : public TToneGenerator {
 public:
  TonesHeardAtTable(std::unique_ptr<TToneGenerator> speaker, HeardTones& heard)
      : speaker_(std::move(speaker)), heard_(heard) {}
  void Beep(int frequencyHz, int durationMs) override {
    heard_.Record(frequencyHz, durationMs);
    speaker_->Beep(frequencyHz, durationMs);
  }

 private:
  std::unique_ptr<TToneGenerator> speaker_;
  HeardTones& heard_;
};

}  // namespace

TEncoderSetup::TEncoderSetup(bool simulate, const QString& programDir, const TSettings& settings,
                             bool legacyBox)
    : tones_(CreateAlsaToneGenerator()) {
  TQuadrelEnvironment environment;
  if (simulate) {
    // The table's state is shared, so the simulator window can run as a process of its own.
    station_ = std::make_unique<SimulatedStation>(
        settings.Quadrel_EncoderResolution, settings.Quadrel_SpindleHub, kSampleSeed,
        kSampleRings, SharedTableState::CreateNamed(SharedTableState::NewName()));
    if (legacyBox) station_->PlugInLegacyBox();
    environment = {SimulatedStation::IoLibraryFolder(programDir.toStdString()),
                   &station_->LegacyDriver()};
    tones_ = std::make_unique<TonesHeardAtTable>(std::move(tones_), station_->Tones());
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
