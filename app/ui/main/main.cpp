// XYLOMET: creates the process-wide state and the windows, shows the splash window and runs the
// message loop; the main window's first showing runs the start-up sequence.
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>

#include "app/data/project_state.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/common/qt_user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/command_line.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/main/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/main/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/devices/key_hook_client.h"
#include "app/video/camera_error.h"
#include "app/video/camline_control.h"

namespace {

const QString kTitle = QStringLiteral("CORVANE Data Aquisition Software");

int Run(QApplication& app, QtUserPrompts& prompts, const CommandLine& commandLine) {
  TProjectState projects;
  TSettings settings;
  TSettingsStore store;
  TMotorState motors;
  AppContext ctx{projects, settings, store, prompts, motors,
                 QCoreApplication::applicationDirPath(), commandLine.projectFile,
                 commandLine.simulate};

  // The windows in their fixed order; creating the main window creates the camera control.
  TF_Main main(ctx, CreateCameraBackend(ctx.Simulate),
               std::make_unique<TKeyHookClient>(ctx.ProgramDir));
  prompts.SetParentWindow(&main);
  TF_Setup setup(ctx, main.IC(), &main);
  TF_Splash splash;
  // The project window, the project editor and the image browser join here.
  TF_Keypad keypad(&main);
  TF_Export exportWindow(&main);
  TF_Progress progress(&main);
  main.AttachWindows({&setup, &splash, nullptr, &keypad, &exportWindow, &progress});
  splash.SetFinishedAction([&main] {
    if (main.P_Dock->widget() != nullptr) main.P_Dock->show();
  });

  splash.L_Version->setText(QStringLiteral("v 2.30"));
  splash.repaint();
  splash.show();
  main.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("TALMERIC"));
  QCoreApplication::setApplicationName(QStringLiteral("XYLOMET"));
  QApplication::setApplicationVersion(QStringLiteral("2.30"));
  const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
  QtUserPrompts prompts(kTitle);
  try {
    return Run(app, prompts, commandLine);
  } catch (const ECameraError&) {
    QMessageBox::critical(nullptr, kTitle,
                          QStringLiteral("Error initializing Direct3D Driver!\nPlease make sure "
                                         "that the program setup was performed correctly!"));
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kTitle, QString::fromStdString(e.what()));
  }
  return 1;
}
