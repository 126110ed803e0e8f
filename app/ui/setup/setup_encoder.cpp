// The Setup window's encoder page: "Reset Quadrel" restarts the encoder component with the
// page's timing, priority and counting mode; "Ok" also takes the table geometry.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

#include <cfenv>
#include <cmath>

#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/setup/tf_setup.h"

namespace {

// Halves go to the even neighbour, as the station's widths are rounded.
int RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, so the mode is forced to nearest (ties to even)
  // and then restored. Example: 2.5 rounds to 2, and 3.5 rounds to 4.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(mode);
  return static_cast<int>(rounded);
}

const char* PriorityCaption(int priority) {
  // The codes match CheckedPriority. Any value other than 0 or 2 is captioned "Normal".
  switch (priority) {
    case 0: return "Low";
    case 2: return "High";
    default: return "Normal";
  }
}

}  // namespace

void TF_Setup::FillEncoderPage() {
  const TSettings& s = ctx_.Settings;
  FE_SpindleHub->setValue(s.Quadrel_SpindleHub);
  FE_EncRes->setValue(s.Quadrel_EncoderResolution);
  CB_Integers->setChecked(s.Quadrel_Integers);
  // When the encoder component exists, its live values are shown. Without it, the stored values
  // are shown, thread idle keeps the spin box's current value, and the counting mode defaults to
  // 3, which is row 2, "x 4".
  const int priority = quadrel_ ? quadrel_->Priority() : s.Quadrel_Priority;
  SE_Waitstate->setValue(quadrel_ ? quadrel_->WaitState() : s.Quadrel_Waitstate);
  SE_ThreadIdle->setValue(quadrel_ ? quadrel_->ThreadIdle() : SE_ThreadIdle->value());
  CB_QuadMode->setCurrentIndex((quadrel_ ? quadrel_->Quadmode() : 3) - 1);
  RB_ThreadLow->setChecked(priority == 0);
  RB_ThreadNormal->setChecked(priority == 1);
  RB_ThreadHigh->setChecked(priority == 2);
}

int TF_Setup::CheckedPriority() const {
  if (RB_ThreadLow->isChecked()) return 0;
  if (RB_ThreadHigh->isChecked()) return 2;
  return 1;
}

void TF_Setup::BB_ResetQuadrelClick() {
  if (quadrel_ == nullptr) return;
  quadrel_->SetWaitState(SE_Waitstate->value());
  quadrel_->SetThreadIdle(SE_ThreadIdle->value());
  const int priority = CheckedPriority();
  // A refused priority is reported, but the reset still goes on at the present priority.
  if (!quadrel_->SetPriority(static_cast<std::uint8_t>(priority))) ReportRefusedPriority(priority);
  quadrel_->TotalReset();
  // The mode is the combo row plus one: row 0 gives 1 for "x 1", and row 2 gives 3 for "x 4".
  quadrel_->Initialize(static_cast<std::uint8_t>(CB_QuadMode->currentIndex() + 1));
  // Zeroes the counter after initialising, so measuring restarts from 0.
  quadrel_->SetValue(0);
}

// A priority the system refuses is said once, not at every "Ok" that keeps the choice.
void TF_Setup::ReportRefusedPriority(int priority) {
  // insert reports false for a priority already in the set, so each refused level is announced at
  // most once while this window lives.
  if (!refusedPrioritiesReported_.insert(priority).second) return;
  ctx_.Prompts.ShowMessage(
      QStringLiteral("The system refused the thread priority \"%1\" for the encoder polling; "
                     "the polling goes on at its present priority.\r\nRaising a thread's "
                     "priority needs the right to do so (on Linux the capability CAP_SYS_NICE "
                     "or a nice limit for the user in /etc/security/limits.conf).")
          .arg(QString::fromLatin1(PriorityCaption(priority))));
}

void TF_Setup::TakeConversionValues() {
  TSettings& s = ctx_.Settings;
  // The edits show no decimals but hold doubles, so the values are rounded half to even before
  // being stored as integers.
  s.Quadrel_SpindleHub = RoundHalfEven(FE_SpindleHub->value());
  s.Quadrel_EncoderResolution = RoundHalfEven(FE_EncRes->value());
  s.Quadrel_Integers = CB_Integers->isChecked();
}
