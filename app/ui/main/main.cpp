// XYLOMET: creates the process-wide state and the windows, shows the splash window and runs the
// message loop; the main window's first showing runs the start-up sequence.
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTimer>

#include "app/data/project_state.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/common/guarded.h"
#include "app/ui/journal/windows/journal_link.h"
#include "app/ui/common/qt_user_prompts.h"
#include "app/ui/dating/series_curve_dock.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/command_line.h"
#include "app/devices/motor_state.h"
#include "app/ui/main/motor_setup.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/termination_request.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/ui/measuring/encoder_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/measuring/windows/measuring_link.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/series_tree_model.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/devices/key_hook_client.h"
#include "app/video/camera_error.h"
#include "app/video/camline_control.h"
#include "simulator_process.h"

namespace {

const QString kTitle = QStringLiteral("CORVANE Data Aquisition Software");

// The project window's part in the main window's commands.
void WireProjectWindow(TF_Main& main, TF_Quadrel& quadrel, TF_EditProject& editor) {
  quadrel.SetMainActions(main.A_NewSeries, main.A_NewELSeries, main.A_CloseProject);
  quadrel.UpdateDock = [&main] { main.UpdateDock(); };
  UserPrompts& prompts = main.Context().Prompts;
  QObject::connect(main.A_NewSeries, &QAction::triggered, &quadrel,
                   Guarded(prompts, [&quadrel] { quadrel.M_NewSeriesClick(quadrel.M_NewSeries); }));
  QObject::connect(main.A_NewELSeries, &QAction::triggered, &quadrel, Guarded(prompts, [&quadrel] {
                     quadrel.M_NewSeriesClick(quadrel.M_NewELSeries);
                   }));
  TF_Main::ProjectWindowHooks hooks;
  hooks.FillVSTP = [&quadrel] { quadrel.FillVSTP(); };
  hooks.FillVSTM = [&quadrel] { quadrel.FillVSTM(); };
  hooks.RepaintSeriesTree = [&quadrel] { quadrel.VSTP->viewport()->update(); };
  hooks.SelectedProject = [&quadrel]() -> TProject* {
    const QModelIndexList rows = quadrel.VSTP->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? nullptr : quadrel.VSTPModel->OwningProject(rows.first());
  };
  hooks.EditNewProject = [&editor](TProject& project, bool& createSeries) {
    editor.AProject = &project;
    editor.CB_CreateSeries->setEnabled(true);
    editor.CB_CreateSeries->setChecked(createSeries);
    const bool ok = editor.exec() == QDialog::Accepted;
    createSeries = editor.CB_CreateSeries->isChecked();
    editor.AProject = nullptr;
    return ok;
  };
  hooks.NewRingWidthSeries = [&quadrel] { quadrel.M_NewSeriesClick(quadrel.M_NewSeries); };
  // The browser opens on the measurement selected in the project window.
  hooks.ShowImageBrowser = [&quadrel] { quadrel.ShowImageBrowser(); };
  main.SetProjectWindowHooks(hooks);
}

int Run(QApplication& app, QtUserPrompts& prompts, const CommandLine& commandLine) {
  TProjectState projects;
  TSettings settings;
  TSettingsStore store;
  TMotorState motors;
  AppContext ctx{projects, settings, store, prompts, motors,
                 QCoreApplication::applicationDirPath(), commandLine.projectFile,
                 commandLine.simulate};
  // The encoder component of the main window's form, behind it the real device layers or the
  // simulated table (built with the stored mechanics, so it matches the conversion).
  TEncoderSetup encoder(ctx.Simulate, ctx.ProgramDir, StoredSettings(store),
                        commandLine.legacyBox);
  TMeasuringCycle cycle(projects, ctx.Measuring, settings, encoder.Quadrel(), encoder.Tones(),
                        prompts);

  // The windows in their fixed order; creating the main window creates the camera control.
  TF_Main main(ctx, CreateCameraBackend(ctx.Simulate),
               std::make_unique<TKeyHookClient>(ctx.ProgramDir));
  prompts.SetParentWindow(&main);
  TF_Setup setup(ctx, main.IC(), &main);
  TF_Splash splash;
  // The project window needs its editor and browser at hand, so those two are made first.
  TF_EditProject editor(prompts, &main);
  TF_DisplayImage browser(projects, prompts);
  TF_Quadrel quadrel(projects, {ctx.Measuring.DensityMode, ctx.Measuring.EarlywoodNext}, prompts,
                     editor, browser);
  TF_Keypad keypad(&main);
  TF_Export exportWindow(projects, prompts, &main);
  TF_Progress progress(&main);
  main.AttachWindows({&setup, &splash, &quadrel, &keypad, &exportWindow, &progress});
  WireProjectWindow(main, quadrel, editor);
  TMeasuringLink measuring(encoder, cycle, main, quadrel);
  // Before the simulator window starts, so it finds the simulated controller's channels.
  TMotorSetup motorSetup(encoder.Station(), commandLine.motorController);
  // In simulation mode the operator's table runs as a program of its own.
  SimulatorProcess simulator(encoder.Station(), ctx.ProgramDir);
  TJournalLink journal(ctx, main, quadrel, cycle, encoder.Tones());
  AddSeriesCurveDock(main, *main.M_Windows, projects, prompts,
                     {quadrel.VSTMModel, quadrel.VSTPModel});
  main.AttachMotorController(motorSetup.Hid(), motorSetup.Velmor());
  splash.SetFinishedAction([&main] {
    if (main.P_Dock->widget() != nullptr) main.P_Dock->show();
  });

  TTerminationRequest termination;
  QObject::connect(&termination, &TTerminationRequest::Requested, &main,
                   Guarded(prompts, [&main] { main.SystemShutDown(); }));

  splash.L_Version->setText(QStringLiteral("v 2.30"));
  splash.repaint();
  splash.show();
  main.show();
  // Once the start-up has run: measurements a crash left in a journal are offered back.
  QTimer::singleShot(0, &journal, [&journal] { journal.OfferRestore(); });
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
