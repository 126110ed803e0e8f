/*
 * The Setup dialog, with one "Video" tab that holds the camera list. GetDevices fills the list
 * from the camera control. Choosing an entry runs CB_DevicesChange, which stops live video,
 * switches the camera and its format and starts video again. ShowPage moves the dialog to the
 * position stored in the settings and runs it modally.
 */
#include "app/ui/main/tf_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/settings/settings.h"
#include "app/ui/common/guarded.h"
#include "app/ui/main/app_context.h"
#include "app/video/camera_error.h"
#include "app/video/camline_control.h"

TF_Setup::TF_Setup(AppContext& context, TCamlineControl& camera, QWidget* parent)
    : QDialog(parent), ctx_(context), IC_(camera) {
  setObjectName(QStringLiteral("F_Setup"));
  setWindowTitle(QStringLiteral("Setup"));
  resize(460, 360);
  auto* column = new QVBoxLayout(this);
  PC_Setup = new QTabWidget;
  auto* video = new QWidget;
  auto* form = new QFormLayout(video);
  CB_Devices = new QComboBox;
  CB_Devices->setMinimumWidth(240);
  form->addRow(QStringLiteral("Camera"), CB_Devices);
  PC_Setup->addTab(video, QStringLiteral("Video"));
  column->addWidget(PC_Setup);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  // activated fires only when the user picks an entry, not when GetDevices sets the index, so the
  // caller must run CB_DevicesChange itself after filling the list.
  connect(CB_Devices, &QComboBox::activated, this,
          Guarded(ctx_.Prompts, [this] { CB_DevicesChange(); }));
}

void TF_Setup::GetDevices() {
  CB_Devices->clear();
  const TCamlineItems devices = IC_.Devices();
  // The device collection counts from 1 to Count.
  for (int i = 1; i <= devices.Count(); ++i) CB_Devices->addItem(devices.Item(i).Name());
  if (CB_Devices->count() > 0) CB_Devices->setCurrentIndex(0);
}

void TF_Setup::CB_DevicesChange() {
  // An empty list leaves the index at -1, and nothing is opened.
  if (CB_Devices->currentIndex() < 0) return;
  try {
    // Live video is stopped before the device is switched.
    if (IC_.LiveVideoRunning()) IC_.LiveStop();
    IC_.SetDevice(CB_Devices->currentText());
    const TCamlineItems formats = IC_.VideoFormats();
    if (formats.Count() > 0) IC_.SetVideoFormat(formats.Item(1).Name());
    if (ctx_.StartingUp) {
      if (ctx_.Settings.StartVideo) IC_.LiveStart();
    } else {
      IC_.LiveStart();
      IC_.OverlayBitmap().SetEnable(true);
      // The overlay routine is optional and runs only when one has been set.
      if (DrawOverlay) DrawOverlay();
    }
  } catch (const ECameraError&) {
    // A camera that cannot be opened or started leaves live video off; the icons show it.
  }
}

void TF_Setup::ShowPage(int page) {
  // Pages are 1-based. Page 1 selects tab 0; page 3 with one tab clamps to tab 0, and so does page
  // 0.
  PC_Setup->setCurrentIndex(std::clamp(page - 1, 0, PC_Setup->count() - 1));
  move(ctx_.Settings.SetupLeft, ctx_.Settings.SetupTop);
  exec();
}
