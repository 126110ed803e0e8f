// The Setup window's motor page: the key list with its key capture and the speed limit.
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include <stdexcept>

#include "app/devices/key_hook_client.h"
#include "app/settings/settings.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/setup/tf_setup.h"

namespace {

// FillKeyList indexes this list by position in Settings.Keys. The settings therefore need no more
// entries than these seven names, in the same order.
constexpr const char* kKeyRows[] = {"X Up", "X Down", "Y Up", "Y Down", "Z Up", "Z Down",
                                    "Trigger"};
constexpr int kKeyColumn = 1;

}  // namespace

void TF_Setup::FillKeyList() {
  LV_Keys->clear();
  const auto& keys = ctx_.Settings.Keys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    new QTreeWidgetItem(LV_Keys, {QString::fromLatin1(kKeyRows[i]), QString::number(keys[i])});
  SE_Max->setValue(ctx_.Motors.MaxSpeed);
}

void TF_Setup::LV_KeysClick() {
  // The next key must not reach a visible control.
  E_Dummy->setFocus();
}

void TF_Setup::KeyHookKey(std::uint32_t keyData) {
  // The scan code is kept even with no row selected, but a row's text changes only when that row
  // is current and selected.
  lastScanCode_ = KeyScanCode(keyData);
  if (QTreeWidgetItem* row = LV_Keys->currentItem(); row != nullptr && row->isSelected())
    row->setText(kKeyColumn, QString::number(lastScanCode_));
}

void TF_Setup::TakeKeysAndSpeed() {
  auto& keys = ctx_.Settings.Keys;
  // Keys are written back only when the row count matches the settings. Otherwise they stay
  // untouched, but the speed is still taken.
  if (LV_Keys->topLevelItemCount() == static_cast<int>(keys.size())) {
    for (int i = 0; i < LV_Keys->topLevelItemCount(); ++i) {
      const QString text = LV_Keys->topLevelItem(i)->text(kKeyColumn);
      bool ok = false;
      const int code = text.trimmed().toInt(&ok);
      // A non-integer cell throws. Rows before it have already been written into the settings by
      // then.
      if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
      keys[static_cast<std::size_t>(i)] = code;
    }
  }
  ctx_.Motors.MaxSpeed = SE_Max->value();
}
