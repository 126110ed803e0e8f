// The main window's commands: projects, recent entries, windows, manual and about.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QToolButton>
#include <QUrl>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/video/camline_control.h"

namespace {

// The fixed first line of every load error message; LoadErrorText puts the file name and the
// reader's reason below it.
const QString kLoadError = QStringLiteral("Error loading project file");

// Gives the system locale's decimal point for reading and writing numbers in project files. An
// empty decimal point string falls back to '.', and a longer string gives only its first
// character.
QChar DecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.front();
}

// The open and save dialogs share one filter and the default extension xylm. Only the save dialog
// asks before overwriting an existing file.
FileDialogRequest ProjectDialog(bool save) {
  FileDialogRequest request;
  request.filters = {{QStringLiteral("XYLOMET measurement files"), QStringLiteral("*.xylm")}};
  request.defaultExtension = QStringLiteral("xylm");
  request.overwritePrompt = save;
  return request;
}

// The message of a failed load: the fixed first line, then the file and the reader's reason.
QString LoadErrorText(const QString& fileName, const ProjectReadResult& result) {
  // Lines are joined with CR LF, and the path uses native separators. A Detail of "bad header"
  // becomes a third line "Bad header". An empty Detail leaves two lines.
  QString text = kLoadError + QStringLiteral("\r\n") + QDir::toNativeSeparators(fileName);
  if (!result.Detail.isEmpty()) {
    QString reason = result.Detail;
    // Only the first character is capitalised. The isEmpty check above keeps index 0 valid.
    reason[0] = reason[0].toUpper();
    text += QStringLiteral("\r\n") + reason;
  }
  return text;
}

}  // namespace

// While a project file is read or written, the progress steps let the user interface run: the
// project commands refuse to start (their actions are disabled, and whatever reaches them
// anyway finds FileInProgress set) and the live video is not drawn, so the file's steps cost
// what the file costs.
class TF_Main::FileOperation {
 public:
  // The flag is set before AMUpdate runs, so the action states it refreshes already see the lock.
  explicit FileOperation(TF_Main& main) : main_(main) {
    main_.ctx_.Projects.FileInProgress = true;
    main_.P_Video->setUpdatesEnabled(false);
    main_.AMUpdate();
  }
  // Undoes the constructor. The object is a local, so the lock and the video drawing come back
  // even when the read or write throws.
  ~FileOperation() {
    main_.ctx_.Projects.FileInProgress = false;
    main_.P_Video->setUpdatesEnabled(true);
    main_.AMUpdate();
  }
  // A copy would clear FileInProgress again when it is destroyed, which would end the lock before
  // the original's scope ends.
  FileOperation(const FileOperation&) = delete;
  FileOperation& operator=(const FileOperation&) = delete;

 private:
  TF_Main& main_;
};

// True while a FileOperation exists. Each project command checks this first and returns without
// effect.
bool TF_Main::ProjectsLocked() const { return ctx_.Projects.FileInProgress; }

// Both tree hooks are optional and run in this order. AMUpdate refreshes the actions whether or
// not they ran.
void TF_Main::RefillTrees() {
  if (hooks_.FillVSTP) hooks_.FillVSTP();
  if (hooks_.FillVSTM) hooks_.FillVSTM();
  AMUpdate();
}

// Reads into a fresh project, which is handed to the project list only on success, so a failed
// read adds nothing. Returns whether the read worked; addToRecent decides whether the file enters
// the recent list.
bool TF_Main::OpenProjectFile(const QString& fileName, bool addToRecent) {
  auto project = std::make_unique<TProject>();
  ProjectReadOptions options;
  options.JpegQuality = ctx_.Settings.JPEGQuality;
  options.DecimalSeparator = DecimalSeparator();
  // Without a progress window, the read reports into this local NoProgress, which outlives the
  // call that uses it.
  NoProgress silent;
  ProgressReporter& progress = windows_.Progress
                                   ? static_cast<ProgressReporter&>(*windows_.Progress)
                                   : static_cast<ProgressReporter&>(silent);
  ProjectReadResult result;
  {
    // Scoped to the read alone, so the hooks and messages below run with the project commands
    // unlocked again.
    const FileOperation reading(*this);
    result = ReadProjectFile(*project, fileName, options, progress);
  }
  const bool ok = result.Ok;
  if (ok) {
    if (addToRecent) HL_.Add(fileName);
    // Ownership moves to the project list here. The Opened hook receives the stored project, not
    // the moved-from pointer.
    TProject& opened = ctx_.Projects.AddOpenedProject(std::move(project));
    if (fileHooks_.Opened) fileHooks_.Opened(opened);
    // The opened project's first series is current: the triggers measure in its kind.
    if (const TMeasurementObject* series = ctx_.Projects.CurrentSeries)
      ctx_.Measuring.DensityMode = series->Density;
    // The ring widths are loaded; damaged pictures were left empty rather than fail the load.
    if (result.UnreadablePictures > 0)
      ctx_.Prompts.ShowMessage(
          QStringLiteral("%1 picture(s) in %2 could not be read and were left empty.")
              .arg(result.UnreadablePictures)
              .arg(QDir::toNativeSeparators(fileName)));
  } else {
    // The project read so far is discarded, and with it whatever was current.
    ctx_.Projects.CurrentProject = nullptr;
    ctx_.Projects.CurrentSeries = nullptr;
    ctx_.Prompts.ShowError(LoadErrorText(fileName, result));
  }
  // Runs on both paths, so the trees show either the new project or the cleared selection.
  RefillTrees();
  return ok;
}

// The series checkbox choice is remembered only when the editor confirms. A cancel keeps the
// earlier choice and adds no project.
void TF_Main::A_NewProjectExecute() {
  if (ProjectsLocked()) return;
  auto project = std::make_unique<TProject>();
  project->Filename = QStringLiteral("New Project");
  bool createSeries = createSeriesChecked_;
  if (hooks_.EditNewProject) {
    if (!hooks_.EditNewProject(*project, createSeries)) return;  // cancelled: nothing changes
    createSeriesChecked_ = createSeries;
  } else {
    createSeries = false;  // without the editor there is nobody to ask for the series name
  }
  TProject& created = ctx_.Projects.AddProject(std::move(project));
  if (fileHooks_.Created) fileHooks_.Created(created);
  if (createSeries && hooks_.NewRingWidthSeries) hooks_.NewRingWidthSeries();
  RefillTrees();
}

void TF_Main::A_LoadProjectExecute() {
  if (ProjectsLocked()) return;
  const auto chosen = ctx_.Prompts.AskOpenFile(ProjectDialog(false));
  if (!chosen) return;
  // true: a file chosen by hand enters the recent list.
  OpenProjectFile(chosen->fileName, true);
}

// The file name comes from the action's data, not its caption, so a caption with doubled
// ampersands still opens the right file. A missing file, or one whose suffix is not xylm in any
// letter case, is ignored without a message.
void TF_Main::DynamicMenuExecute(QAction* entry) {
  if (ProjectsLocked()) return;
  const QString fileName = entry->data().toString();
  if (!QFileInfo::exists(fileName)) return;
  if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("XYLM")) return;
  OpenProjectFile(fileName, false);  // the recent list keeps its order
}

// Does nothing without a current project or during another file operation. The save dialog is
// preset with the project's Filename.
void TF_Main::A_SaveProjectExecute() {
  TProject* project = ctx_.Projects.CurrentProject;
  if (project == nullptr || ProjectsLocked()) return;
  FileDialogRequest request = ProjectDialog(true);
  request.fileName = project->Filename;
  const auto chosen = ctx_.Prompts.AskSaveFile(request);
  if (!chosen) return;
  ProjectWriteOptions options;
  options.SaveImages = ctx_.Settings.SaveImages;
  options.DecimalSeparator = DecimalSeparator();
  NoProgress silent;
  ProgressReporter& progress = windows_.Progress
                                   ? static_cast<ProgressReporter&>(*windows_.Progress)
                                   : static_cast<ProgressReporter&>(silent);
  ProjectWriteResult result;
  {
    const FileOperation writing(*this);
    result = WriteProjectFile(*project, chosen->fileName, options, progress);
  }
  // The series tree is repainted after every write attempt, failed or not, before any error is
  // shown.
  if (hooks_.RepaintSeriesTree) hooks_.RepaintSeriesTree();
  // Only a file that was really written is offered again as a recent project.
  if (!result.Ok) {
    ctx_.Prompts.ShowError(result.Error);
    return;
  }
  if (fileHooks_.Saved) fileHooks_.Saved(*project);
  HL_.Add(chosen->fileName);
}

// Closes the project selected in the tree, which need not be the current one. A changed project
// asks first, and No keeps it open. CurrentSeries is cleared whichever project closes.
void TF_Main::A_CloseProjectExecute() {
  if (ProjectsLocked()) return;
  TProject* project = hooks_.SelectedProject ? hooks_.SelectedProject() : nullptr;
  if (project == nullptr) return;
  if (project->Changed &&
      !ctx_.Prompts.AskYesNo(QStringLiteral("Project ") + project->Filename +
                             QStringLiteral("is not saved!\r\nContinue without saving?"))) {
    return;
  }
  ctx_.Projects.CloseProject(project);
  ctx_.Projects.CurrentSeries = nullptr;
  RefillTrees();
}

// The keyboard switch is turned off while the modal export dialog runs, then restored to its
// earlier state. This keeps the motor and trigger keys off meanwhile.
void TF_Main::A_ExportExecute() {
  const bool keyboardActive = SB_Active->isChecked();
  SB_Active->setChecked(false);
  if (windows_.Export) windows_.Export->exec();
  SB_Active->setChecked(keyboardActive);
}

void TF_Main::A_QuitExecute() { close(); }

void TF_Main::A_ResetValueExecute() {
  if (measuring_.Cycle) measuring_.Cycle->ResetValue();
}

// The question comes only while a nonzero value is being measured. With zero, Setup opens at once
// on page 1.
void TF_Main::A_SetupExecute() {
  if (ctx_.Measuring.CurrentValue != 0 &&
      !ctx_.Prompts.AskYesNo(QStringLiteral("Opening the Setup window will reset the current "
                                            "measuring value to zero!\r\nContinue?"))) {
    return;
  }
  if (windows_.Setup) windows_.Setup->ShowPage(1);
}

// raise brings the keypad to the front when it was already shown behind other windows.
void TF_Main::A_KeypadExecute() {
  if (windows_.Keypad == nullptr) return;
  windows_.Keypad->show();
  windows_.Keypad->raise();
}

void TF_Main::A_DisplayImageExecute() {
  if (hooks_.ShowImageBrowser) hooks_.ShowImageBrowser();
}

void TF_Main::A_ManualExecute() {
  // The manual is looked for as xylomet.pdf directly in the program directory. A missing file is
  // reported with its native path instead of being opened.
  const QString path = QDir(ctx_.ProgramDir).absoluteFilePath(QStringLiteral("xylomet.pdf"));
  if (!QFileInfo::exists(path)) {
    ctx_.Prompts.ShowMessage(QStringLiteral("The manual cannot be found at the location ") +
                             QDir::toNativeSeparators(path) + QStringLiteral("!"));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TF_Main::A_AboutExecute() {
  TF_Splash* splash = windows_.Splash;
  if (splash == nullptr) return;
  // The USB light is lit only when an encoder exists and reports itself active at this moment.
  splash->usb = measuring_.Quadrel != nullptr && measuring_.Quadrel->Active();
  splash->ActualizeScreen();
  splash->ShowAbout();
}
