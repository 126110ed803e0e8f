// The Setup window's camera chain: devices, formats, frame rates, the image-property controls
// and the overlay controls. Camera errors during device and format changes are ignored, as a
// camera that comes and goes must never stop the measuring.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <exception>

#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/common/windows_colour.h"
#include "app/ui/main/app_context.h"
#include "app/ui/setup/setup_property_rows.h"
#include "app/ui/setup/tf_setup.h"
#include "app/video/camline_control.h"

namespace {

// Runs a camera step whose errors are ignored.
template <typename Step>
void IgnoringCameraErrors(Step step) {
  // Only exceptions derived from std::exception are swallowed; any other thrown type still leaves
  // the step's caller.
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

void TF_Setup::GetDevices() {
  CB_Devices->clear();
  const TCamlineItems devices = IC_.Devices();
  // The camera's collections count from 1, so combo row n-1 holds item n.
  for (int i = 1; i <= devices.Count(); ++i) CB_Devices->addItem(devices.Item(i).Name());
  // Leaves no row selected, so the caller must pick one; BB_VideoScanClick selects row 0 before it
  // runs CB_DevicesChange.
  CB_Devices->setCurrentIndex(-1);
}

void TF_Setup::GetVideoFormats() {
  CB_VideoFormats->clear();
  const TCamlineItems formats = IC_.VideoFormats();
  for (int i = 1; i <= formats.Count(); ++i) CB_VideoFormats->addItem(formats.Item(i).Name());
  CB_VideoFormats->setCurrentIndex(-1);
}

void TF_Setup::CB_DevicesChange() {
  IgnoringCameraErrors([this] {
    // Live video is stopped before the device is switched. CB_VideoFormatsChange and
    // SetControllers later in this block start it again when the device is valid.
    if (IC_.LiveVideoRunning()) IC_.LiveStop();
    IC_.SetDevice(CB_Devices->currentText());
    GetVideoFormats();
    CB_VideoFormats->setCurrentIndex(0);
    CB_VideoFormatsChange();
    SetControllers();
  });
  // This sits outside the guarded blocks, so the overlay follows the live state even when a step
  // above threw part way.
  IC_.OverlayBitmap().SetEnable(IC_.LiveVideoRunning());
  // A guard of its own, so the frame-rate list is rebuilt even when the device steps above stopped
  // at an error.
  IgnoringCameraErrors([this] {
    GetFrameRates();
    DisplayFrameRate();
  });
  RefreshOverlay();
}

void TF_Setup::CB_VideoFormatsChange() {
  IgnoringCameraErrors([this] {
    if (IC_.LiveVideoRunning()) IC_.LiveStop();
    IC_.SetVideoFormat(CB_VideoFormats->currentText());
    GetFrameRates();
    // The last rate is the default. DisplayFrameRate then moves the selection to the device's
    // current rate when the device reports one, and CB_FrameRateChange applies whichever row ends
    // up selected.
    CB_FrameRate->setCurrentIndex(CB_FrameRate->count() - 1);
    DisplayFrameRate();
    CB_FrameRateChange();
    if (IC_.DeviceValid()) IC_.LiveStart();
  });
}

void TF_Setup::CB_FrameRateChange() {
  IgnoringCameraErrors([this] {
    if (IC_.LiveVideoRunning()) IC_.LiveStop();
    // Row -1 means the list is empty, because GetFrameRates fills nothing when the device offers
    // no rates, so the rate is left alone. Row r maps to the 1-based item r+1; for example, row 0
    // sends Item(1).
    if (CB_FrameRate->currentIndex() >= 0)
      IC_.SetDeviceFrameRate(IC_.DeviceFrameRates().Item(CB_FrameRate->currentIndex() + 1));
    if (IC_.DeviceValid()) IC_.LiveStart();
  });
}

void TF_Setup::GetFrameRates() {
  CB_FrameRate->clear();
  // Without rate support the list stays empty and disabled, so CB_FrameRateChange sees row -1.
  if (!IC_.DeviceFrameRateAvailable()) {
    CB_FrameRate->setEnabled(false);
    return;
  }
  CB_FrameRate->setEnabled(true);
  const TCamlineFrameRates rates = IC_.DeviceFrameRates();
  for (int i = 1; i <= rates.Count(); ++i)
    CB_FrameRate->addItem(QString::number(static_cast<double>(rates.Item(i)), 'g'));
  DisplayFrameRate();
}

void TF_Setup::DisplayFrameRate() {
  if (!IC_.DeviceValid() || !IC_.DeviceFrameRateAvailable()) return;
  // IndexOf gives a 1-based position, so a rate found at position 3 selects row 2.
  CB_FrameRate->setCurrentIndex(IC_.DeviceFrameRates().IndexOf(IC_.DeviceFrameRate()) - 1);
}

void TF_Setup::SetControllers() {
  // While this flag is set, the slider and checkbox handlers in ConnectControls neither store
  // values nor send them to the camera, so loading the controls causes no writes back. One try
  // covers the whole sequence: the first failing step skips the rest, but the flag reset and the
  // live start below still run.
  fillingControls_ = true;
  try {
    if (IC_.LiveVideoRunning()) IC_.LiveStop();
    IC_.SetDevice(CB_Devices->currentText());
    GetVideoFormats();
    CB_VideoFormats->setCurrentIndex(0);
    IC_.SetVideoFormat(CB_VideoFormats->currentText());
    ApplyStoredProperties();
    for (const SetupPropertyRow& r : kSetupPropertyRows) {
      const CameraProperty p = r.property;
      QCheckBox* box = AutoBox(p);
      box->setEnabled(IC_.PropertyAutoAvailable(p));
      // A box is ticked only when the camera offers an automatic mode and reports it on. The
      // stored auto state then takes what the camera shows.
      box->setChecked(box->isEnabled() && IC_.PropertyAuto(p));
      if (r.autoState) ctx_.Settings.*r.autoState = box->isChecked();
      QSlider* slider = Slider(p);
      slider->setVisible(IC_.PropertyAvailable(p));
      // isVisibleTo checks visibility relative to the video page, so the result is right even
      // while that page is not the one shown.
      L_PropertyValue[static_cast<std::size_t>(p)]->setVisible(slider->isVisibleTo(TS_Video));
      if (IC_.PropertyAvailable(p)) {
        const auto range = IC_.PropertyRange(p);
        // The range is set before the value, so setValue is not clamped to the placeholder range
        // from BuildVideoPage. The settings value was aligned to this camera just before, in
        // ApplyStoredProperties.
        slider->setRange(range[0], range[1]);
        slider->setValue(ctx_.Settings.*r.value);
      }
    }
    CB_HFlip->setEnabled(IC_.DeviceFlipHorizontalAvailable());
    CB_VFlip->setEnabled(IC_.DeviceFlipVerticalAvailable());
  } catch (const std::exception&) {
    // The start step below runs in any case.
  }
  // Cleared before the live start, so later slider moves by the operator reach the camera again.
  fillingControls_ = false;
  StartLiveAfterChange();
}

void TF_Setup::StartLiveAfterChange() {
  IgnoringCameraErrors([this] {
    if (!IC_.DeviceValid()) return;
    // During start-up the video starts only if the operator ticked "Start Video on program start".
    // Any other device or format change always starts it.
    if (!ctx_.StartingUp || CB_StartVideo->isChecked()) IC_.LiveStart();
    IC_.OverlayBitmap().SetEnable(IC_.LiveVideoRunning());
    RefreshOverlay();
  });
}

// The values the operator set in an earlier session go to the camera once it is open: an
// automatic mode as stored, a value when it lies in the camera's range. A property whose
// stored value does not fit (another camera, or nothing stored yet) keeps the camera's own
// value, and the slider shows that, so slider and picture always agree.
void TF_Setup::ApplyStoredProperties() {
  TSettings& s = ctx_.Settings;
  QStringList applied;
  QStringList kept;
  for (const SetupPropertyRow& r : kSetupPropertyRows) {
    const CameraProperty p = r.property;
    if (!IC_.PropertyAvailable(p)) continue;
    const QString caption = QString::fromLatin1(r.caption);
    // A stored automatic mode is applied only when the row has an auto state, the camera offers
    // auto, and the key really exists in the store. A default that was never saved therefore never
    // switches the camera's mode.
    if (r.autoState && IC_.PropertyAutoAvailable(p) &&
        ctx_.SettingsStore.Contains(QString::fromLatin1(r.autoKey))) {
      IC_.SetPropertyAuto(p, s.*r.autoState);
    }
    const auto range = IC_.PropertyRange(p);
    const int stored = s.*r.value;
    const bool storedHere = ctx_.SettingsStore.Contains(QString::fromLatin1(r.valueKey));
    // Example: the camera reports 0..10. A stored value of 5 is sent and listed as applied. A
    // stored value of 12 falls to the else branch: the settings take the camera's value, and the
    // caption is listed as kept.
    if (storedHere && stored >= range[0] && stored <= range[1]) {
      // While the camera is in automatic mode the value is not sent, but the property still counts
      // as applied.
      if (!(IC_.PropertyAutoAvailable(p) && IC_.PropertyAuto(p))) IC_.SetProperty(p, stored);
      applied << caption;
    } else {
      // The settings take the camera's value, so the slider that SetControllers sets from the
      // settings shows what the camera uses.
      s.*r.value = IC_.Property(p);
      // Only values that were really stored are named. A property with nothing saved changes
      // silently to the camera's value.
      if (storedHere) kept << caption;
    }
  }
  QString text;
  if (!applied.isEmpty())
    text = QStringLiteral("Image properties of the last session applied to the camera: %1.")
               .arg(applied.join(QStringLiteral(", ")));
  else
    text = QStringLiteral("The sliders show the camera's own image properties.");
  if (!kept.isEmpty())
    text += QStringLiteral(" Stored values outside this camera's range were not applied: %1.")
                .arg(kept.join(QStringLiteral(", ")));
  L_CameraState->setText(text);
}

void TF_Setup::StoreSliderPosition(CameraProperty p) {
  // The row's member pointer selects the matching field in the settings, so each slider writes
  // only its own value.
  ctx_.Settings.*SetupRowOf(p).value = Slider(p)->value();
}

void TF_Setup::ControllerChange(CameraProperty p) {
  // Nothing is sent while live video is stopped or while the property is in automatic mode. Unlike
  // the device changes, errors here are shown to the operator.
  if (!IC_.LiveVideoRunning() || AutoBox(p)->isChecked()) return;
  try {
    IC_.SetProperty(p, Slider(p)->value());
  } catch (const std::exception& e) {
    ctx_.Prompts.ShowError(QString::fromUtf8(e.what()));
  }
}

void TF_Setup::CB_BrightnessAutoClick() {
  // All auto states are recorded first, even when live video is stopped, so the choice survives
  // until the camera next opens.
  for (const SetupPropertyRow& r : kSetupPropertyRows)
    if (r.autoState) ctx_.Settings.*r.autoState = AutoBox(r.property)->isChecked();
  if (!IC_.LiveVideoRunning()) return;
  try {
    for (CameraProperty p : kAutoClickOrder) {
      if (!IC_.PropertyAutoAvailable(p)) continue;
      IC_.SetPropertyAuto(p, AutoBox(p)->isChecked());
      // After leaving automatic mode, the slider is reloaded with the value the camera now holds.
      // The flag keeps the slider's handler from sending that value back, and the value is then
      // stored explicitly.
      if (!AutoBox(p)->isChecked()) {
        fillingControls_ = true;
        Slider(p)->setValue(IC_.Property(p));
        fillingControls_ = false;
        StoreSliderPosition(p);
      }
    }
    if (IC_.DeviceFlipHorizontalAvailable()) IC_.SetDeviceFlipHorizontal(CB_HFlip->isChecked());
    if (IC_.DeviceFlipVerticalAvailable()) IC_.SetDeviceFlipVertical(CB_VFlip->isChecked());
  } catch (const std::exception& e) {
    // Clears the flag in case IC_.Property threw while it was set; otherwise every later slider
    // move would be ignored.
    fillingControls_ = false;
    ctx_.Prompts.ShowError(QString::fromUtf8(e.what()));
  }
}

void TF_Setup::BB_VideoScanClick() {
  GetDevices();
  // On an empty list this leaves the index at -1, which is why the count is checked right after.
  CB_Devices->setCurrentIndex(0);
  if (CB_Devices->count() == 0) {
    ctx_.Prompts.ShowMessage(QStringLiteral(
        "No compatible video hardware found.\r\nPlease connect camera and click Rescan!"));
    return;
  }
  CB_DevicesChange();
}

void TF_Setup::RefreshOverlay() {
  // DrawOverlay is optional; without it the overlay is simply not redrawn.
  if (DrawOverlay) DrawOverlay();
}

void TF_Setup::CPBChange(int windowsColor) {
  // The colour is packed with red in the low byte, green in the second byte and blue in the third,
  // as packed by the callers.
  ctx_.Settings.Color = windowsColor;
  ShowColor();
  RefreshOverlay();
}

void TF_Setup::OverlayBoxClick() {
  ctx_.Settings.GrabCrosshairs = CB_GrabCrossHair->isChecked();
  ctx_.Settings.ShowDataString = CB_ShowDataString->isChecked();
  RefreshOverlay();
}

void TF_Setup::B_FontClick() {
  TSettings& s = ctx_.Settings;
  const auto font = ctx_.Prompts.AskFont({s.FontName, s.FontSize, FromWindowsColor(s.FontColor)},
                                         /*withStyles=*/false);
  // An empty result means the operator cancelled, so nothing changes.
  if (!font) return;
  s.FontName = font->name;
  s.FontSize = font->size;
  // Packed like Settings.Color. Example: red 255, green 128, blue 0 gives 255 + 128·256 = 33023.
  s.FontColor = font->color.red() | (font->color.green() << 8) | (font->color.blue() << 16);
  IC_.OverlayBitmap().SetFontName(s.FontName);
  IC_.OverlayBitmap().SetFontSize(s.FontSize);
  RefreshOverlay();
}

void TF_Setup::TB_QualityChange(int value) {
  L_JPEGQual->setText(QStringLiteral("JPEG quality:") + QString::number(value));
  // ConnectControls calls this only for the operator's moves. ShowSettings sets the label itself
  // while loading.
  ctx_.Settings.JPEGQuality = value;
}
