#pragma once
// The program in simulation mode as main builds it: the encoder component on the simulated
// table, the main window with its companion windows, the measuring link and the motor setup with
// the simulated controller plugged in; and a session that owns the state and settings file the
// program runs with.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/data/project_state.h"
#include "app/devices/motor_state.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"

#include "app/devices/key_hook_client.h"
#include "app/devices/xusb_quadrel.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/motor_setup.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/ui/measuring/encoder_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/measuring/windows/measuring_link.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/video/camline_control.h"
#include "tests/support/scripted_prompts.h"

inline QString UniqueSharedMemoryName() {
  static int counter = 0;
  return QStringLiteral("XYLOMET_motors_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// What main creates, in main's order (and so destroyed in the reverse order).
struct SimulatedProgram {
  SimulatedProgram(AppContext& ctx, ScriptedPrompts& prompts, bool withMotors = true)
      : encoder(ctx.Simulate, ctx.ProgramDir, StoredSettings(ctx.SettingsStore)),
        cycle(ctx.Projects, ctx.Measuring, ctx.Settings, encoder.Quadrel(), encoder.Tones(),
              prompts),
        main(ctx, CreateCameraBackend(ctx.Simulate),
             std::make_unique<TKeyHookClient>(ctx.ProgramDir, UniqueSharedMemoryName())),
        setup(ctx, main.IC(), &main),
        editor(prompts, &main),
        browser(ctx.Projects, prompts),
        quadrel(ctx.Projects, {ctx.Measuring.DensityMode, ctx.Measuring.EarlywoodNext}, prompts,
                editor, browser),
        keypad(&main),
        exportWindow(ctx.Projects, prompts, &main),
        progress(&main) {
    prompts.SetParentWindow(&main);
    splash.Timer1.stop();  // the splash closes itself on a timer; not in the middle of a test
    main.AttachWindows({&setup, &splash, &quadrel, &keypad, &exportWindow, &progress});
    link = std::make_unique<TMeasuringLink>(encoder, cycle, main, quadrel);
    if (withMotors) {
      motors = std::make_unique<TMotorSetup>(encoder.Station(), true);
      main.AttachMotorController(motors->Hid(), motors->Velmor());
    }
  }

  TEncoderSetup encoder;
  TMeasuringCycle cycle;
  TF_Main main;
  TF_Setup setup;
  TF_Splash splash;
  TF_EditProject editor;
  TF_DisplayImage browser;
  TF_Quadrel quadrel;
  TF_Keypad keypad;
  TF_Export exportWindow;
  TF_Progress progress;
  std::unique_ptr<TMeasuringLink> link;
  std::unique_ptr<TMotorSetup> motors;
};



// The state main creates around the program, with `stored` as the settings file it starts from.
struct SimulatedSession {
  explicit SimulatedSession(const TSettings& stored) : store(folder.filePath("xylomet.ini")) {
    store.Save(stored);
    ctx = std::make_unique<AppContext>(AppContext{projects, settings, store, prompts, motors,
                                                  QCoreApplication::applicationDirPath(),
                                                  QString(), true});
    program = std::make_unique<SimulatedProgram>(*ctx, prompts);
    program->encoder.Quadrel().SetThreadIdle(1);
    program->main.show();
  }

  QTemporaryDir folder;
  TSettingsStore store;
  ScriptedPrompts prompts;
  TProjectState projects;
  TSettings settings;
  TMotorState motors;
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<SimulatedProgram> program;
};
