/*
 * Turns encoder polls and triggers into display text, ring measurements and tones. QuadrelInData
 * converts each valid poll's count with the settings' conversion, fills the status panel, redraws
 * the overlay and hands a trigger on to Trigger. Trigger checks for a project and series, then
 * stores a ring width or, in density mode, an earlywood and a latewood value on alternate
 * triggers, zeroes the counter and beeps. Each bound callback is called only when set. The
 * EarlywoodNext phase lives in the shared TMeasuringState, so it persists between triggers and is
 * seen by the windows.
 */
#include "measuring_cycle.h"

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/devices/tone_generator.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/video/camline_control.h"
#include "frame_capture.h"

#include <exception>
#include <utility>

namespace {

// Pitch in Hz and length in ms, as handed to Beep.
struct Tone {
  int hz;
  int ms;
};

constexpr Tone kDecadeTone{1500, 50};
constexpr Tone kRingTone{1200, 60};
constexpr Tone kEarlywoodTone{1000, 40};
constexpr Tone kLatewoodTone{1200, 80};
// ErrorSignal plays this pair kErrorRepeats times, eight beeps in all.
constexpr Tone kErrorTones[] = {{1200, 30}, {900, 20}};
constexpr int kErrorRepeats = 4;

}  // namespace

TMeasuringCycle::TMeasuringCycle(TProjectState& projects, TMeasuringState& state,
                                 const TSettings& settings, TXUSBQuadrel& quadrel,
                                 TToneGenerator& tones, UserPrompts& prompts)
    : projects_(projects),
      state_(state),
      settings_(settings),
      quadrel_(quadrel),
      tones_(tones),
      prompts_(prompts) {}

QString TMeasuringCycle::RingCounterText() const {
  const TMeasurementObject* series = projects_.CurrentSeries;
  if (!series) return QString();
  const auto n = static_cast<qsizetype>(series->Measurements.size());
  // With latewood awaited, the last ring is still open and is the one shown. E.g. with 4 rings
  // done it shows 5 before the earlywood trigger, and still 5 after it, once n has become 5.
  const bool waitingForLatewood = state_.DensityMode && !state_.EarlywoodNext;
  return QString::number(waitingForLatewood ? n : n + 1);
}

void TMeasuringCycle::QuadrelInData(int32_t, bool triggered, bool valid) {
  TStatusDisplay display;
  if (!valid) {
    // Not connected or a floating bus: triggers of this poll are ignored.
    display.Value = QStringLiteral("------");
    if (ShowStatus) ShowStatus(display);
    return;
  }
  display.Connected = true;
  // The count is read from the component, then converted with the current settings.
  state_.CurrentValue = CountsToValue(quadrel_.Value(), Conversion());
  display.Value = FormatValue(state_.CurrentValue, settings_.Quadrel_Integers);
  display.RingKnown = true;
  display.Ring = RingCounterText();
  if (ShowStatus) ShowStatus(display);
  if (DrawOverlay) DrawOverlay();
  // The trigger is handled only after this poll's status and overlay are shown.
  if (triggered) Trigger(true);
}

void TMeasuringCycle::ErrorSignal() {
  for (int i = 0; i < kErrorRepeats; ++i)
    for (const Tone& t : kErrorTones) tones_.Beep(t.hz, t.ms);
}

void TMeasuringCycle::CaptureFrame(TJpegPicture& picture) {
  // No frame is taken without a camera, with images not saved, or while live video is stopped; the
  // picture then stays as constructed.
  if (!camera_ || !settings_.SaveImages || !camera_->LiveVideoRunning()) return;
  // A failed frame must not cost the ring: it is measured without a picture and the error is
  // shown once the trigger is complete.
  try {
    CaptureFrameInto(*camera_, picture);
  } catch (const std::exception& e) {
    // Kept until the end of Trigger, where it is shown once.
    captureError_ = QString::fromUtf8(e.what());
  }
}

void TMeasuringCycle::Trigger(bool valid) {
  if (!valid) return;
  TProject* project = projects_.CurrentProject;
  if (!project) {
    prompts_.ShowMessage(
        QStringLiteral("You must create a project and a Series before starting to measure!"));
    return;
  }
  TMeasurementObject* series = projects_.CurrentSeries;
  if (!series) {
    prompts_.ShowMessage(QStringLiteral("You must create a Series before starting to measure!"));
    return;
  }
  // The project is marked changed before the value is checked, so even a refused trigger sets it.
  project->Changed = true;
  state_.CurrentValue = CountsToValue(quadrel_.Value(), Conversion());
  // The negated test refuses zero and negative values and also NaN.
  if (!(state_.CurrentValue > 0)) {
    ErrorSignal();
    return;
  }
  const auto decade = [](std::size_t n) { return n % 10 == 0; };
  if (!state_.DensityMode) {
    auto measurement = std::make_unique<TMeasurement>(settings_.JPEGQuality);
    CaptureFrame(measurement->Img);
    // The frame is taken before the measurement joins the series.
    TMeasurement& m = series->AddMeasurement(std::move(measurement));
    m.RingWidth = state_.CurrentValue;
    m.Info.clear();
    m.EW = 0;
    m.LW = 0;
    if (Measured) Measured();
    // Here the size after adding is the new ring's number: the tenth ring gives 10 and the decade
    // tone.
    const Tone tone = decade(series->Measurements.size()) ? kDecadeTone : kRingTone;
    tones_.Beep(tone.hz, tone.ms);
    quadrel_.SetValue(0);
  } else {
    // A latewood trigger with no ring to complete (the series changed after an earlywood
    // trigger) starts a new ring instead.
    if (!state_.EarlywoodNext && series->Measurements.empty()) state_.EarlywoodNext = true;
    if (state_.EarlywoodNext) {
      TMeasurement& m =
          series->AddMeasurement(std::make_unique<TMeasurement>(settings_.JPEGQuality));
      m.RingWidth = 0;
      m.EW = state_.CurrentValue;
      m.LW = 0;
      if (Measured) Measured();
      // The test is on size + 1: after the ninth ring's earlywood is added, 9 + 1 = 10 gives the
      // decade tone.
      const Tone tone = decade(series->Measurements.size() + 1) ? kDecadeTone : kEarlywoodTone;
      tones_.Beep(tone.hz, tone.ms);
    } else {
      // Non-empty here: the check above turned a latewood trigger on an empty series into an
      // earlywood one.
      TMeasurement& m = *series->Measurements.back();
      m.LW = state_.CurrentValue;
      // In density mode the picture goes with the latewood trigger, one per ring.
      CaptureFrame(m.Img);
      if (Measured) Measured();
      const Tone tone = decade(series->Measurements.size() + 1) ? kDecadeTone : kLatewoodTone;
      tones_.Beep(tone.hz, tone.ms);
    }
    // Flipped only after a value was stored; the refused-value return above leaves the phase as it
    // was.
    state_.EarlywoodNext = !state_.EarlywoodNext;
    quadrel_.SetValue(0);
  }
  if (FillVSTM) FillVSTM();
  if (RepaintSeriesTree) RepaintSeriesTree();
  // std::exchange empties the stored error before it is shown, so each error is shown once.
  if (!captureError_.isEmpty()) prompts_.ShowError(std::exchange(captureError_, QString()));
}

void TMeasuringCycle::PresetValue() {
  const std::optional<QString> answer =
      prompts_.AskText(QStringLiteral("Preset value"), QStringLiteral("Enter value"), QString());
  if (!answer) return;
  const std::optional<int64_t> width = ParsePresetAnswer(*answer);
  // Nothing is set while the component is not active.
  if (!width || !quadrel_.Active()) return;
  // E.g. resolution 1000 and hub 5: a width of 250 gives 1000 / 5 / 100 × 250 = 500 counts.
  const int64_t count = PresetCount(*width, Conversion());
  // Beyond the counter's range the box cannot hold the position; the component refuses it.
  if (count < INT32_MIN || count > INT32_MAX) return;
  quadrel_.SetValue(static_cast<int32_t>(count));
}

void TMeasuringCycle::ResetValue() {
  if (prompts_.AskYesNo(QStringLiteral("Reset value to zero?"))) quadrel_.SetValue(0);
}

void TMeasuringCycle::SetDirection(bool leftDown) { quadrel_.SetDirection(leftDown); }

TPhaseIndicator TMeasuringCycle::PhaseIndicator() const {
  if (!state_.DensityMode) return {kSilver, kSilver};
  // The awaited phase's label is black, the other silver; outside density mode both are silver.
  return state_.EarlywoodNext ? TPhaseIndicator{kBlack, kSilver} : TPhaseIndicator{kSilver, kBlack};
}
