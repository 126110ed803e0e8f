#include "app/ui/setup/tf_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <exception>

#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"

TF_Setup::TF_Setup(AppContext& context, TCamlineControl& camera, QWidget* parent)
    : QDialog(parent), ctx_(context), IC_(camera) {
  BuildWindow();
  ConnectControls();
  ShowSettings();
}

void TF_Setup::ShowPage(int page) {
  tag_ = page;
  move(ctx_.Settings.SetupLeft, ctx_.Settings.SetupTop);
  exec();
}

void TF_Setup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TF_Setup::FormShow() {
  // Every node carries its page index; the tag's page is selected first, then the first node,
  // so the window always opens on "Project files".
  for (int i = 0; i < TV_Pages->topLevelItemCount(); ++i)
    TV_Pages->topLevelItem(i)->setData(0, Qt::UserRole, i);
  if (QTreeWidgetItem* tagged = TV_Pages->topLevelItem(tag_)) TV_Pages->setCurrentItem(tagged);
  TV_Pages->setCurrentItem(TV_Pages->topLevelItem(0));

  fillingControls_ = true;
  FillEncoderPage();
  FillKeyList();
  fillingControls_ = false;
  E_Dummy->setFocus();
}

void TF_Setup::B_OkClick() {
  // Every step runs in order; a failing one (a key row that is no number) stops the rest but
  // the window still closes.
  try {
    BB_ResetQuadrelClick();
    TakeConversionValues();
    TakeKeysAndSpeed();
  } catch (const std::exception& e) {
    ctx_.Prompts.ShowError(QString::fromUtf8(e.what()));
  }
  accept();
}

void TF_Setup::B_CancelClick() {
  // The encoder and key pages are refilled from the current state at the next showing.
  reject();
}
