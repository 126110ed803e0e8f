// The main window's first showing (the start-up sequence), its settings and its close sequence.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/desktop_bounds.h"
#include "app/ui/main/first_start_size.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/main/startup_error.h"
#include "app/ui/main/status_panel.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/devices/key_hook_client.h"
#include "app/devices/unopenable_device.h"
#include "app/devices/xusb_quadrel.h"
#include "app/video/camera_error.h"
#include "app/video/camline_control.h"

namespace {

constexpr int kSplashPauseMs = 200;
// A first start sizes the window for the video at the simulated and common camera size.
constexpr QSize kFirstStartVideo(640, 480);
constexpr int kDockSeparator = 8;
constexpr QSize kTypicalFrame(16, 40);

// Width that shows every column of the project window's trees.
int ProjectColumnsWidth(const QWidget* projectWindow) {
  if (projectWindow == nullptr) return 0;
  constexpr int kWindowMargins = 12;
  int width = 0;
  for (const QTreeView* tree : projectWindow->findChildren<QTreeView*>()) {
    width = std::max(width, tree->header()->length() + 2 * tree->frameWidth() +
                                tree->verticalScrollBar()->sizeHint().width() + kWindowMargins);
  }
  return width;
}

void RepaintAndPause(QWidget* window) {
  if (window == nullptr) return;
  window->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QThread::msleep(kSplashPauseMs);
}

}  // namespace

void TF_Main::FormShow() {
  ctx_.StartingUp = true;
  QStringList failures;
  const auto run = [&failures](const auto& step) {
    try {
      step();
      return true;
    } catch (const std::exception& e) {
      const QString text = ErrorText(e);
      failures << (text.isEmpty() ? QStringLiteral("Start-up failed") : text);
      return false;
    }
  };
  bool settingsTried = false;
  bool encoderTried = false;
  const auto loadSettings = [&] {
    settingsTried = true;
    LoadSettings();
    SB_Left->setChecked(ctx_.Settings.Quadrel_Direction);
    SB_Right->setChecked(!ctx_.Settings.Quadrel_Direction);
    ctx_.Measuring.EarlywoodNext = true;
  };
  const auto startEncoder = [&] {
    encoderTried = true;
    StartEncoder();
  };
  run([&] {
    StartKeyHook();
    StartMotors();
    if (windows_.Splash) windows_.Splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    captionSet_ = true;
    ShowCaption();
    loadSettings();
    StartCamera();
    startEncoder();
    ShowDeviceLights();
    BuildRecentMenu();
  });
  startUpFailed_ = !failures.isEmpty();
  // A failed step skips the rest, except what measuring needs: the stored conversion and
  // direction, and the counter in x4. Without them every width would come out wrong while
  // everything looks normal.
  if (startUpFailed_) {
    if (!settingsTried) run(loadSettings);
    if (!encoderTried) run(startEncoder);
  }
  FinishStartUp();
  if (startUpFailed_) {
    ctx_.Prompts.ShowError(failures.join(QStringLiteral("\r\n")));
    return;
  }
  if (!ctx_.CommandLineProject.isEmpty()) OpenProjectFile(ctx_.CommandLineProject, true);
}

void TF_Main::StartKeyHook() {
  // On X11 the hook library talks to this window by its X window id; elsewhere it stays idle
  // and the program's own key events take the same way.
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const auto handle = x11 ? static_cast<std::uint32_t>(winId()) : 0u;
  const KeyHookStartResult result =
      keyHook_->StartUp(handle, [this](std::uint32_t keyData) { KeyHookCallBack(keyData); });
  DoHalt = result.doHalt;
  if (!result.ok) throw StartUpError(result.error);
}

void TF_Main::StartMotors() {
  SB_PanicClick();
  SetController();
  T_Velmor.start();
}

void TF_Main::LoadSettings() {
  TSettings& s = ctx_.Settings;
  s.Quadrel_EncoderResolution = 1000;  // conversion defaults until the stored values replace them
  s.Quadrel_SpindleHub = 5;
  const bool firstStart = !MainWindowSizeStored(ctx_.SettingsStore);
  try {
    ctx_.SettingsStore.Load(s);
  } catch (const SettingsTypeError&) {
    ApplySettings();  // what was read before the bad value still takes effect
    throw;
  }
  ApplySettings();
  if (firstStart) FitFirstStart();
  settingsLoaded_ = true;
}

void TF_Main::FitFirstStart() {
  TSettings& s = ctx_.Settings;
  QWidget* projectWindow = windows_.Quadrel;
  const int dockWidth = std::max(s.PM_Width, ProjectColumnsWidth(projectWindow));
  const int panelWidth = P_Top->OneRowWidth();
  const QSize preferred(std::max(panelWidth, dockWidth + kDockSeparator + kFirstStartVideo.width()),
                        menuBar()->sizeHint().height() + P_Top->HeightAt(panelWidth) + kDockSeparator +
                            statusBar()->sizeHint().height() + kFirstStartVideo.height());
  QSize frame = frameGeometry().size() - size();
  if (frame.isEmpty()) frame = kTypicalFrame;  // not yet mapped by the window system
  const QScreen* screen = QGuiApplication::screenAt(framePlace_.value_or(pos()));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize classic(s.Width, s.Height);
  const QSize fitted =
      FirstStartSize(framePlace_.value_or(pos()), classic, preferred, frame, screen->availableGeometry());
  if (fitted == classic) return;
  resize(fitted);
  s.PM_Width = dockWidth;
  if (projectWindow) projectWindow->resize(dockWidth, projectWindow->height());
}

void TF_Main::ApplySettings() {
  const TSettings& s = ctx_.Settings;
  resize(s.Width, s.Height);
  framePlace_ = QPoint(s.Left, s.Top);
  PlaceFrame(*framePlace_);
  TMotorState& m = ctx_.Motors;
  m.Speed0 = s.Velmor_C0Speed;
  m.Speed1 = s.Velmor_C1Speed;
  m.Speed2 = s.Velmor_C2Speed;
  m.MaxSpeed = s.Velmor_MaxSpeed;
  if (TXUSBQuadrel* quadrel = measuring_.Quadrel) {
    quadrel->SetWaitState(s.Quadrel_Waitstate);
    quadrel->SetPriority(static_cast<std::uint8_t>(s.Quadrel_Priority));
    quadrel->SetDirection(s.Quadrel_Direction);
  }
  if (windows_.Setup) {
    windows_.Setup->move(s.SetupLeft, s.SetupTop);
    windows_.Setup->ShowSettings();
  }
  if (windows_.Keypad) {
    windows_.Keypad->move(s.Keypad_Left, s.Keypad_Top);
    windows_.Keypad->setVisible(s.Keypad_Visible);
  }
  // The project window: its floating place and size; it docks into P_Dock.
  P_Dock->setFloating(false);
  if (QWidget* pm = windows_.Quadrel) pm->resize(s.PM_Width, s.PM_Height);
  P_Dock->move(s.PM_Left, s.PM_Top);
  UpdateDock();
}

void TF_Main::StartCamera() {
  TF_Setup* setup = windows_.Setup;
  if (setup == nullptr) return;
  setup->GetDevices();
  setup->CB_Devices->setCurrentIndex(0);
  cameraFound_ = setup->CB_Devices->count() > 0;
  if (!cameraFound_) return;
  // A camera that cannot be opened (busy, unplugged since it was listed) leaves the video off;
  // it is no reason to skip the rest of the start-up.
  try {
    setup->CB_DevicesChange();
  } catch (const ECameraError&) {
  }
  IC_->OverlayBitmap().SetEnable(IC_->LiveVideoRunning());
  DrawOverlay(0, 0, false);
  if (windows_.Splash) {
    windows_.Splash->L_Video->setText(QStringLiteral("Video camera ") +
                                      setup->CB_Devices->currentText());
  }
}

void TF_Main::StartEncoder() {
  TXUSBQuadrel* quadrel = measuring_.Quadrel;
  encoderActive_ = false;
  if (quadrel == nullptr) return;
  quadrel->Initialize(3);  // every run counts in x4, whatever mode was stored
  encoderInitialised_ = true;
  encoderActive_ = quadrel->Active();
  if (windows_.Splash) windows_.Splash->EncoderName = quadrel->FriendlyName();
  // A box that is plugged in but refused to the program is told, with the fix, once the window
  // is up; the start-up goes on without it as without a box.
  if (!encoderActive_ && hid_ != nullptr) {
    const std::string refusal = UnopenableEncoderBox(*hid_);
    if (!refusal.empty()) {
      QTimer::singleShot(0, this, [this, text = QString::fromStdString(refusal)] {
        ctx_.Prompts.ShowError(text);
      });
    }
  }
}

void TF_Main::ShowDeviceLights() {
  TF_Splash* splash = windows_.Splash;
  if (splash == nullptr) return;
  splash->usb = encoderActive_;
  splash->ActualizeScreen();
  RepaintAndPause(splash);
  splash->video = cameraFound_;
  splash->ActualizeScreen();
  RepaintAndPause(splash);
  splash->motor = MotorPresent();
  splash->ActualizeScreen();
  RepaintAndPause(splash);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Main::BuildRecentMenu() {
  const QStringList& files = HL_.Files();
  if (files.isEmpty()) return;
  M_File->addSeparator();
  for (const QString& file : files) {
    if (!QFileInfo::exists(file)) continue;  // kept in the list, just not offered
    auto* entry = new QAction(this);
    // "&" marks a mnemonic in a caption; "&&" shows a literal one. The file name itself
    // travels in the action's data, so a name with "&" opens the right file.
    QString caption = file;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    entry->setText(caption);
    entry->setData(file);
    entry->setProperty("category", QStringLiteral("dynamic"));
    connect(entry, &QAction::triggered, this, [this, entry] {
      RunGuarded(ctx_.Prompts, [this, entry] { DynamicMenuExecute(entry); });
      RunGuarded(ctx_.Prompts, [this] { AMUpdate(); });
    });
    M_File->addAction(entry);
  }
}

void TF_Main::FinishStartUp() {
  UpdateControls();
  T_GetValues.start();
  P_Dock->show();
  if (!P_Dock->isFloating()) resizeDocks({P_Dock}, {std::max(ctx_.Settings.PM_Width, 2)}, Qt::Horizontal);
  ctx_.StartingUp = false;
  AMUpdate();
  KeepOnScreen();  // last: a resize after it would make the window system forget the frame
}

void TF_Main::KeepOnScreen() {
  QList<QRect> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) monitors << screen->geometry();
  const QPoint place = framePlace_.value_or(pos());
  const QPoint kept = ::KeepOnScreen(place, DesktopBounds(monitors));
  if (framePlace_ || kept != place) PlaceFrame(kept);
}

void TF_Main::PlaceFrame(QPoint topLeft) {
  // Left and Top are stored as the frame's place (title bar included), so they are restored
  // the same way; a window not yet on the screen knows no frame, and the window manager places
  // the frame there once it adds one.
  if (QWindow* window = windowHandle()) {
    window->setFramePosition(topLeft);
  } else {
    move(topLeft);
  }
}

bool TF_Main::FormCloseQuery() {
  const bool yes = ctx_.Prompts.AskYesNo(QStringLiteral(
      "Close application?\r\n\r\nUnsaved data will be lost!\r\nMotors will be deactivated!\r\n"
      "\r\nContinue?"));
  if (!yes) return false;
  T_GetValues.stop();
  T_Velmor.stop();
  return true;
}

void TF_Main::SystemShutDown() {
  if (closing_) return;
  closing_ = true;
  T_GetValues.stop();
  T_Velmor.stop();
  FormClose();
}

void TF_Main::FormClose() {
  for (int ch = 0; ch < 3; ++ch) {
    ctx_.Motors.StopChannel(ch);
    SetController();
  }
  // Settings that were never loaded are not written: a failed start-up leaves the store as it
  // was instead of replacing it with start-up values.
  if (settingsLoaded_) RunGuarded(ctx_.Prompts, [this] { SaveSettings(); });
  RunGuarded(ctx_.Prompts, [this] { HL_.Save(); });
  QCoreApplication::exit(0);
}

void TF_Main::SaveSettings() {
  TSettings& s = ctx_.Settings;
  const QRect frame = frameGeometry();
  s.Left = frame.left();
  s.Top = frame.top();
  s.Width = width();
  s.Height = height();
  const TMotorState& m = ctx_.Motors;
  s.Velmor_C0Speed = m.Speed0;
  s.Velmor_C1Speed = m.Speed1;
  s.Velmor_C2Speed = m.Speed2;
  s.Velmor_MaxSpeed = m.MaxSpeed;
  if (const TXUSBQuadrel* quadrel = measuring_.Quadrel) {
    s.Quadrel_QuadMode = quadrel->Quadmode();
    s.Quadrel_Waitstate = quadrel->WaitState();
    s.Quadrel_Priority = quadrel->Priority();
    s.Quadrel_Direction = quadrel->Direction();
  }
  if (windows_.Setup) {
    s.SetupLeft = windows_.Setup->x();
    s.SetupTop = windows_.Setup->y();
  }
  if (windows_.Keypad) {
    s.Keypad_Visible = windows_.Keypad->isVisible();
    s.Keypad_Left = windows_.Keypad->x();
    s.Keypad_Top = windows_.Keypad->y();
  }
  s.PM_Visible = P_Dock->isVisible();
  if (P_Dock->isFloating()) {
    s.PM_Left = P_Dock->x();
    s.PM_Top = P_Dock->y();
  }
  if (QWidget* pm = windows_.Quadrel) {
    s.PM_Width = pm->width();
    s.PM_Height = pm->height();
  }
  ctx_.SettingsStore.Save(s);
}
