// The main window's side of the measuring cycle: the encoder's deliveries on the status panel,
// the value preset by double click, the direction buttons, the early/latewood indicator and the
// trigger key.
#include <QLabel>
#include <QLCDNumber>
#include <QToolButton>

#include "app/devices/key_hook_client.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/common/windows_colour.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/instrument_art.h"
#include "app/ui/main/startup_error.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/video/camline_control.h"

namespace {

constexpr int kTriggerKeyRow = 6;  // the "Trigger" row of the key assignment

// A label lit by its background; its text keeps the panel colour.
void LightLabel(QLabel* label, int bgr) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, FromWindowsColor(bgr));
  pal.setColor(QPalette::WindowText, kPanelColour);
  label->setPalette(pal);
  label->setAutoFillBackground(true);
}

}  // namespace

void TF_Main::AttachMeasuring(Measuring measuring) {
  if (measuring_.Quadrel) {
    measuring_.Quadrel->SetOnInData(nullptr);
    measuring_.Quadrel->SetOnError(nullptr);
  }
  if (measuring_.Cycle) measuring_.Cycle->ShowStatus = nullptr;
  measuring_ = std::move(measuring);
  if (windows_.Setup) windows_.Setup->SetQuadrel(measuring_.Quadrel);  // restarted by its Ok
  if (measuring_.Cycle) {
    measuring_.Cycle->ShowStatus = [this](const TStatusDisplay& d) { ShowMeasuringStatus(d); };
  }
  if (TXUSBQuadrel* quadrel = measuring_.Quadrel) {
    quadrel->SetOnInData([this](TXUSBQuadrel* sender, std::int32_t value, bool triggered,
                                bool valid) { QuadrelInData(sender, value, triggered, valid); });
    // An error while a poll is handled is shown; polling goes on with the next poll.
    quadrel->SetOnError([this](const QString& message) { ctx_.Prompts.ShowError(message); });
  }
  ShowPhase();
}

void TF_Main::QuadrelInData(TXUSBQuadrel*, std::int32_t value, bool triggered, bool valid) {
  if (!measuring_.Cycle) return;
  if (!MeasuringAllowed()) return RefuseMeasuring(triggered && valid);
  measuring_.Cycle->QuadrelInData(value, triggered, valid);
}

void TF_Main::RefuseMeasuring(bool triggered) {
  LCD_Value->display(QString());  // no value without a known conversion
  if (!triggered) return;
  ctx_.Prompts.ShowError(QStringLiteral(
      "Measuring is not possible: the start-up could not load the settings or set up the "
      "encoder, so widths would be wrong.\r\nCorrect the reported problem and start XYLOMET "
      "again."));
}

void TF_Main::ShowMeasuringStatus(const TStatusDisplay& display) {
  I_On->setVisible(display.Connected);
  I_Off->setVisible(!display.Connected);
  if (display.Connected) {
    const bool live = IC_->LiveVideoRunning();
    I_COn->setVisible(live);
    I_COff->setVisible(!live);
  }
  LCD_Value->display(display.Value);
  if (display.RingKnown) LCD_Ring->display(display.Ring);
}

void TF_Main::ShowPhase() {
  if (!measuring_.Cycle) return;
  const TPhaseIndicator phase = measuring_.Cycle->PhaseIndicator();
  LightLabel(L_EW, phase.EW);
  LightLabel(L_LW, phase.LW);
}

void TF_Main::LCD_ValueDblClick() {
  if (!measuring_.Cycle) return;
  // No status tick while the input box is open; the timer runs again afterwards, also after
  // an error.
  const bool ticking = T_GetValues.isActive();
  T_GetValues.stop();
  struct RestartTimer {
    QTimer& timer;
    bool restart;
    ~RestartTimer() {
      if (restart) timer.start();
    }
  } restartTimer{T_GetValues, ticking};
  measuring_.Cycle->PresetValue();
}

void TF_Main::SB_LeftClick() {
  if (measuring_.Cycle) measuring_.Cycle->SetDirection(SB_Left->isChecked());
}

bool TF_Main::IsTriggerKey(std::uint32_t keyData) const {
  if (KeyIsRelease(keyData) || !SB_Active->isChecked()) return false;
  // Keys typed into a series name, or while the export or Setup window is open, are theirs.
  if (measuring_.EditingSeriesName && measuring_.EditingSeriesName()) return false;
  if (windows_.Export && windows_.Export->isVisible()) return false;
  if (windows_.Setup && windows_.Setup->isVisible()) return false;
  return KeyScanCode(keyData) == ctx_.Settings.Keys[kTriggerKeyRow];
}

void TF_Main::TriggerKey(std::uint32_t keyData) {
  if (!IsTriggerKey(keyData) || !measuring_.Trigger) return;
  if (!MeasuringAllowed()) return RefuseMeasuring(true);
  measuring_.Trigger(true);
}
