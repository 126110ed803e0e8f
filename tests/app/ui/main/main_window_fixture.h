#pragma once
// A main window with its companion windows, a settings file and a program folder of its own,
// scripted answers, the simulated camera and the real key-hook library (or a broken one).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/devices/key_hook_client.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/motor_link.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "tests/support/scripted_prompts.h"

// A motor controller that writes into a shared log instead of USB lines; `onUpdate` lets a
// test look at the world at the moment of each update.
class RecordingMotorLink : public MotorControllerLink {
 public:
  bool present = true;
  std::vector<TMotorState> updates;
  int resets = 0;
  std::function<void()> onUpdate;

  bool Present() const override { return present; }
  void SetSpeed(int, int) override {}
  void ResetSpeedGenerator(const TMotorState&) override { ++resets; }
  void SetController(const TMotorState& state) override {
    updates.push_back(state);
    if (onUpdate) onUpdate();
  }
  void MotionTimer(const TMotorState&) override {}
};

// Which key-hook library lies in the program folder.
enum class HookLibrary { Real, WithoutEntries, Missing };

class MainWindowFixture : public ::testing::Test {
 protected:
  MainWindowFixture() {
    QDir().mkpath(ProgramDir());
    store_ = std::make_unique<TSettingsStore>(SettingsFile());
  }

  ~MainWindowFixture() override {
    delete main_;  // owns the windows parented to it
  }

  QString ProgramDir() const { return dir_.filePath(QStringLiteral("bin")); }
  QString SettingsFile() const { return dir_.filePath(QStringLiteral("xylomet.ini")); }
  QString DataFile(const QString& name) const { return dir_.filePath(name); }

  void InstallHookLibrary(HookLibrary kind) {
    const QString target = QDir(ProgramDir()).filePath(QStringLiteral("TALMERIC_KH.so"));
    QFile::remove(target);
    if (kind == HookLibrary::Real) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(XYLOMET_KEYHOOK_LIBRARY), target));
    }
    if (kind == HookLibrary::WithoutEntries) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(XYLOMET_KEYHOOK_WITHOUT_ENTRIES), target));
    }
  }

  // Builds the windows in the program's order; `sharedMemory` names the key hook's memory.
  // `camera`: the camera control's backend; the simulated camera when none is given.
  void Create(const QString& sharedMemory = UniqueSharedMemoryName(),
              std::unique_ptr<CameraBackend> camera = nullptr) {
    if (!camera) camera = std::make_unique<TSimulatedCamera>();
    ctx_ = std::make_unique<AppContext>(AppContext{projects_, settings_, *store_, prompts_,
                                                   motors_, ProgramDir(), commandLine_, false});
    auto hook = std::make_unique<TKeyHookClient>(ProgramDir(), sharedMemory);
    main_ = new TF_Main(*ctx_, std::move(camera), std::move(hook));
    main_->SetMotorLink(&motor_);
    prompts_.SetParentWindow(main_);
    setup_ = new TF_Setup(*ctx_, main_->IC(), main_);
    splash_ = std::make_unique<TF_Splash>();
    splash_->Timer1.stop();  // no self-closing in the middle of a test
    projectWindow_ = new QWidget;
    projectWindow_->setWindowTitle(QStringLiteral("Projects"));
    projectWindow_->resize(250, 300);
    keypad_ = new TF_Keypad(main_);
    export_ = new TF_Export(projects_, prompts_, main_);
    progress_ = new TF_Progress(main_);
    main_->AttachWindows({setup_, splash_.get(), projectWindow_, keypad_, export_, progress_});
  }

  // Creates the windows and runs the first showing.
  void Start(HookLibrary kind = HookLibrary::Real) {
    InstallHookLibrary(kind);
    Create();
    main_->show();
  }

  // Writes a project file with the given number of series.
  QString WriteProject(const QString& name, int series) {
    TProject project;
    for (int i = 0; i < series; ++i) project.AddSeries(std::make_unique<TMeasurementObject>(&project));
    const QString file = DataFile(name);
    NoProgress quiet;
    EXPECT_TRUE(WriteProjectFile(project, file, {}, quiet).Ok);
    return file;
  }

  static QString UniqueSharedMemoryName() {
    static int counter = 0;
    return QStringLiteral("XYLOMET_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
  }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  TProjectState projects_;
  TSettings settings_;
  std::unique_ptr<TSettingsStore> store_;
  TMotorState motors_;
  RecordingMotorLink motor_;
  QString commandLine_;
  std::unique_ptr<AppContext> ctx_;
  TF_Main* main_ = nullptr;
  TF_Setup* setup_ = nullptr;
  std::unique_ptr<TF_Splash> splash_;
  QWidget* projectWindow_ = nullptr;
  TF_Keypad* keypad_ = nullptr;
  TF_Export* export_ = nullptr;
  TF_Progress* progress_ = nullptr;
};
