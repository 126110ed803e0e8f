// The program in simulation mode, built as main builds it: the encoder component polls the
// simulated table through the simulated IO library on its real thread, the main window runs its
// start-up, and an operator cranks the stage from border to border and presses the box's
// trigger. The sample's true widths must reach the project window and, through the real save
// command, the project file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/devices/key_hook_client.h"
#include "app/devices/xusb_quadrel.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/export/tf_export.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/main/tf_progress.h"
#include "app/ui/setup/tf_setup.h"
#include "app/ui/main/tf_splash.h"
#include "app/ui/measuring/encoder_setup.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/measuring/windows/measuring_link.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/video/camline_control.h"
#include "sim/simulated_station.h"
#include "tests/app/devices/quadrel_test_support.h"
#include "tests/support/scripted_prompts.h"
#include "simulated_program.h"

namespace {

constexpr int kTriggerScanCode = 29;

// What main creates, without the motor controller (the program's measuring side alone).
struct Program : SimulatedProgram {
  Program(AppContext& ctx, ScriptedPrompts& prompts) : SimulatedProgram(ctx, prompts, false) {}
};

struct Mechanics {
  int resolution;
  int hub;
  bool integers;
  bool earlyLate;
};

class ProgramWindows : public ::testing::Test {
 protected:
  ProgramWindows() : store(folder.filePath("xylomet.ini")) {}

  // Stores the settings the program loads at start-up, builds the program and shows it.
  void Start(const Mechanics& m) {
    StoreMechanics(m);
    Launch(QCoreApplication::applicationDirPath());
    ASSERT_FALSE(program->main.StartUpFailed()) << (prompts.Errors.empty() ? "" : prompts.Errors[0].toStdString());
    ASSERT_TRUE(PumpUntil([&] { return !program->main.I_On->isHidden(); }));
  }

  void StoreMechanics(const Mechanics& m) {
    mechanics = m;
    TSettings stored;
    stored.Quadrel_EncoderResolution = m.resolution;
    stored.Quadrel_SpindleHub = m.hub;
    stored.Quadrel_Integers = m.integers;
    stored.Quadrel_Waitstate = 0;  // the settling waits only slow the test down
    stored.StartVideo = false;
    store.Save(stored);
  }

  // Builds the program with its libraries in `programDir` and shows it, whatever the start-up
  // reports.
  void Launch(const QString& programDir) {
    ctx = std::make_unique<AppContext>(AppContext{projects, settings, store, prompts, motors,
                                                  programDir, QString(), true});
    program = std::make_unique<Program>(*ctx, prompts);
    Quadrel().SetThreadIdle(1);
    program->main.show();
  }

  // A program folder with the simulated IO library but without the key-hook library.
  QString FolderWithoutKeyHook() {
    const QString dir = folder.filePath("bin");
    const QDir source(QStringLiteral(XYLOMET_SIM_IO_DIR));
    QDir().mkpath(dir + "/sim");
    for (const QString& file : source.entryList(QDir::Files))
      EXPECT_TRUE(QFile::copy(source.filePath(file), dir + "/sim/" + file)) << file.toStdString();
    return dir;
  }

  ~ProgramWindows() override {
    program.reset();
  }

  TXUSBQuadrel& Quadrel() { return program->encoder.Quadrel(); }
  SimulatedMeasuringTable& Table() { return program->encoder.Station()->Table(); }
  TF_Main& Main() { return program->main; }

  // A new project with one series, made through the main window's and project window's commands.
  TMeasurementObject& NewSeries(bool earlyLate) {
    Main().A_NewProject->trigger();
    prompts.Texts.push_back(QStringLiteral("Radius A"));
    TF_Quadrel& window = program->quadrel;
    window.M_NewSeriesClick(earlyLate ? window.M_NewELSeries : window.M_NewSeries);
    EXPECT_NE(projects.CurrentSeries, nullptr);
    return *projects.CurrentSeries;
  }

  // Cranks the stage and waits until the encoder has read the new position.
  void MoveTo(double mm) {
    Table().MoveStageTo(mm);
    const int64_t count = Table().EncoderEdge() - zeroEdge;
    ASSERT_TRUE(PumpUntil([&] { return Quadrel().Value() == count; })) << mm;
  }

  // The operator sets the value to zero with F1 where the crosshair stands.
  void ResetHere() {
    prompts.YesNo.push_back(true);
    Main().A_ResetValue->trigger();
    ASSERT_TRUE(PumpUntil([&] { return Quadrel().Value() == 0; }));
    zeroEdge = Table().EncoderEdge();
    ASSERT_TRUE(PumpUntil([&] { return Main().LCD_Value->value() == 0; }));
  }

  // Presses the box's trigger until the measurement is taken, lets go and waits for the preset.
  void PressTrigger(const std::function<int()>& progress) {
    const int before = progress();
    Table().SetTriggerPressed(true);
    ASSERT_TRUE(PumpUntil([&] { return progress() != before; }));
    Table().SetTriggerPressed(false);
    ASSERT_TRUE(PumpUntil([&] { return Quadrel().Value() == 0; }));
    zeroEdge = Table().EncoderEdge();
  }

  double Tolerance() const {
    return mechanics.hub * 100.0 / mechanics.resolution + (mechanics.integers ? 0.5 : 0.0);
  }

  std::unique_ptr<TProject> SaveAndReadBack() {
    const QString file = folder.filePath("measured.xylm");
    prompts.SaveFiles.push_back(FileDialogResult{file});
    Main().A_SaveProject->trigger();
    EXPECT_TRUE(prompts.Errors.empty());
    auto read = std::make_unique<TProject>();
    ProjectReadOptions options;
    const QString point = QLocale::system().decimalPoint();
    options.DecimalSeparator = point.isEmpty() ? QChar(u'.') : point.front();
    NoProgress quiet;
    EXPECT_TRUE(ReadProjectFile(*read, file, options, quiet).Ok);
    return read;
  }

  QTemporaryDir folder;
  ScriptedPrompts prompts;
  TProjectState projects;
  TSettings settings;
  TSettingsStore store;
  TMotorState motors;
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<Program> program;
  Mechanics mechanics{};
  int64_t zeroEdge = 0;  // encoder edge at which the counter reads 0
};

class MeasuredWidths : public ProgramWindows, public ::testing::WithParamInterface<Mechanics> {};

TEST_P(MeasuredWidths, ReachTheProjectWindowAndTheFile) {
  constexpr int kRings = 6;
  Start(GetParam());
  // The simulated table is built with the stored mechanics, which the program converts with.
  EXPECT_EQ(Table().EncoderResolution(), GetParam().resolution);
  EXPECT_EQ(Table().SpindleHubMm(), GetParam().hub);
  TMeasurementObject& series = NewSeries(GetParam().earlyLate);
  const WoodSample& sample = Table().Sample();
  MoveTo(sample.FirstBorder());
  ResetHere();
  const std::function<int()> rings = [&] { return static_cast<int>(series.Measurements.size()); };
  // Each early/latewood trigger moves the phase on; each ring-width trigger adds a ring.
  const std::function<int()> phase = [&] {
    return rings() * 2 + (ctx->Measuring.EarlywoodNext ? 0 : 1);
  };
  for (int ring = 0; ring < kRings; ++ring) {
    if (GetParam().earlyLate) {
      MoveTo(sample.EarlywoodEnd(ring));
      PressTrigger(phase);
    }
    MoveTo(sample.RingEnd(ring));
    const int32_t count = Quadrel().Value();
    ASSERT_TRUE(PumpUntil([&] {
      return Main().LCD_Value->value() ==
             static_cast<double>(CountsToValue(count, program->cycle.Conversion()));
    }));
    PressTrigger(GetParam().earlyLate ? phase : rings);
  }
  ASSERT_EQ(rings(), kRings);
  EXPECT_EQ(program->quadrel.VSTMModel->rowCount(), kRings);
  EXPECT_TRUE(PumpUntil([&] { return Main().LCD_Ring->intValue() == kRings + 1; }));

  const std::unique_ptr<TProject> saved = SaveAndReadBack();
  ASSERT_EQ(saved->MOS.size(), 1u);
  EXPECT_EQ(saved->MOS[0]->Density, GetParam().earlyLate);
  const auto& stored = saved->MOS[0]->Measurements;
  ASSERT_EQ(stored.size(), std::size_t{kRings});
  for (int ring = 0; ring < kRings; ++ring) {
    const SampleRing& truth = sample.Rings()[ring];
    const TMeasurement& m = *stored[ring];
    if (GetParam().earlyLate) {
      EXPECT_NEAR(static_cast<double>(m.EW), truth.earlywoodMm * 100, Tolerance()) << ring;
      EXPECT_NEAR(static_cast<double>(m.LW), truth.latewoodMm * 100, Tolerance()) << ring;
      EXPECT_EQ(m.LW, series.Measurements[ring]->LW) << ring;
    } else {
      EXPECT_NEAR(static_cast<double>(m.RingWidth), truth.WidthMm() * 100, Tolerance()) << ring;
      EXPECT_EQ(m.RingWidth, series.Measurements[ring]->RingWidth) << ring;
    }
  }
  EXPECT_TRUE(prompts.Errors.empty());
  EXPECT_TRUE(prompts.Messages.empty());
}

QColor Background(const QLabel* label) { return label->palette().color(QPalette::Window); }

TEST_F(ProgramWindows, StatusPanelPresetDirectionAndTriggerKey) {
  Start({100, 1, true, false});
  TF_Main& main = Main();
  TMeasurementObject& series = NewSeries(true);
  // The status timer lights the earlywood label of an early/latewood series.
  ASSERT_TRUE(PumpUntil([&] { return Background(main.L_EW) == Qt::black; }));
  EXPECT_EQ(Background(main.L_LW), QColor(0xC0, 0xC0, 0xC0));

  // A double click on the value display presets it to a width.
  prompts.Texts.push_back(QStringLiteral("250"));
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(main.LCD_Value, &click);
  ASSERT_EQ(prompts.TextRequests.size(), 2u);  // the series name, then the preset
  EXPECT_EQ(prompts.TextRequests[1].caption, QStringLiteral("Preset value"));
  EXPECT_EQ(prompts.TextRequests[1].prompt, QStringLiteral("Enter value"));
  ASSERT_TRUE(PumpUntil([&] { return main.LCD_Value->value() == 250; }));
  EXPECT_TRUE(main.T_GetValues.isActive());

  // With a value on the display the Setup window asks first; No keeps it closed.
  prompts.YesNo.push_back(false);
  main.A_Setup->trigger();
  ASSERT_FALSE(prompts.Questions.empty());
  EXPECT_EQ(prompts.Questions.back(),
            QStringLiteral("Opening the Setup window will reset the current measuring value to "
                           "zero!\r\nContinue?"));
  EXPECT_FALSE(program->setup.isVisible());

  // The direction buttons turn the sign of the same position.
  main.SB_Left->click();
  EXPECT_TRUE(Quadrel().Direction());
  ASSERT_TRUE(PumpUntil([&] { return main.LCD_Value->value() == -250; }));
  main.SB_Right->click();
  EXPECT_FALSE(main.SB_Left->isChecked());
  EXPECT_FALSE(Quadrel().Direction());
  ASSERT_TRUE(PumpUntil([&] { return main.LCD_Value->value() == 250; }));

  // The trigger key measures like the trigger input; its release, or any key while keyboard
  // control is off, does not.
  main.KeyHookCallBack(MakeKeyData(kTriggerScanCode, false, false, true));
  EXPECT_TRUE(series.Measurements.empty());
  main.SB_Active->setChecked(false);
  main.KeyHookCallBack(MakeKeyData(kTriggerScanCode, false, false, false));
  EXPECT_TRUE(series.Measurements.empty());
  main.SB_Active->setChecked(true);
  main.KeyHookCallBack(MakeKeyData(kTriggerScanCode, false, false, false));
  ASSERT_EQ(series.Measurements.size(), 1u);
  EXPECT_EQ(series.Measurements[0]->EW, 250);
  EXPECT_FALSE(ctx->Measuring.EarlywoodNext);
  ASSERT_TRUE(PumpUntil([&] { return Background(main.L_LW) == Qt::black; }));
  ASSERT_TRUE(PumpUntil([&] { return main.LCD_Value->value() == 0; }));

  // A floating bus shows the encoder as not connected; the ring counter keeps its text.
  const int ring = main.LCD_Ring->intValue();
  program->encoder.Station()->Box().Circuit().SetBusFloating(true);
  ASSERT_TRUE(PumpUntil([&] { return main.I_On->isHidden() && !main.I_Off->isHidden(); }));
  EXPECT_EQ(main.LCD_Ring->intValue(), ring);
  program->encoder.Station()->Box().Circuit().SetBusFloating(false);
  EXPECT_TRUE(prompts.Errors.empty());
}

// A failed start-up step must not leave the counter in x1 with the default conversion, where
// every width comes out a fraction of the truth while everything looks normal: the settings are
// loaded and the counter runs in x4 all the same, and a ring measures its true width.
TEST_F(ProgramWindows, FailedStartUpStepStillMeasuresWithTheStoredConversionInX4) {
  StoreMechanics({100, 1, false, false});
  Launch(FolderWithoutKeyHook());
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_TRUE(prompts.Errors[0].startsWith(QStringLiteral("Can´t find TALMERIC_KH")));
  prompts.Errors.clear();
  EXPECT_EQ(Quadrel().Quadmode(), 3);
  EXPECT_EQ(settings.Quadrel_EncoderResolution, 100);
  EXPECT_EQ(settings.Quadrel_SpindleHub, 1);
  ASSERT_TRUE(PumpUntil([&] { return !Main().I_On->isHidden(); }));

  TMeasurementObject& series = NewSeries(false);
  const WoodSample& sample = Table().Sample();
  MoveTo(sample.FirstBorder());
  ResetHere();
  MoveTo(sample.RingEnd(0));
  PressTrigger([&] { return static_cast<int>(series.Measurements.size()); });
  ASSERT_EQ(series.Measurements.size(), 1u);
  EXPECT_NEAR(static_cast<double>(series.Measurements[0]->RingWidth),
              sample.Rings()[0].WidthMm() * 100, Tolerance());
  EXPECT_TRUE(prompts.Errors.empty());
}

// Settings that cannot be loaded leave the conversion unknown: a trigger is refused with a
// message instead of recording a width.
TEST_F(ProgramWindows, UnloadableSettingsRefuseMeasuring) {
  StoreMechanics({100, 1, false, false});
  QSettings(folder.filePath("xylomet.ini"), QSettings::IniFormat).setValue("Width", "wide");
  Launch(QCoreApplication::applicationDirPath());
  ASSERT_EQ(prompts.Errors, std::vector<QString>{QStringLiteral("Invalid data type for 'Width'")});
  EXPECT_EQ(Quadrel().Quadmode(), 3);
  TMeasurementObject& series = NewSeries(false);
  Main().KeyHookCallBack(MakeKeyData(kTriggerScanCode, false, false, false));
  Table().SetTriggerPressed(true);
  ASSERT_TRUE(PumpUntil([&] { return prompts.Errors.size() >= 3; }));
  Table().SetTriggerPressed(false);
  EXPECT_TRUE(series.Measurements.empty());
  EXPECT_TRUE(prompts.Errors[1].startsWith(QStringLiteral("Measuring is not possible")));
  EXPECT_EQ(prompts.Errors[2], prompts.Errors[1]);
}

INSTANTIATE_TEST_SUITE_P(Mechanics, MeasuredWidths,
                         ::testing::Values(Mechanics{100, 1, true, false},
                                           Mechanics{1000, 5, false, true}),
                         [](const auto& p) {
                           return std::string(p.param.earlyLate ? "EarlyLatewood" : "RingWidth") +
                                  "_res" + std::to_string(p.param.resolution) + "_hub" +
                                  std::to_string(p.param.hub);
                         });

}  // namespace
