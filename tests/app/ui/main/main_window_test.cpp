// The main window headless: start-up with its failures, the close sequence, enabling, recent
// projects, project commands and the key filter.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <deque>

#include <csignal>
#include <set>

#include "app/ui/main/status_panel.h"
#include "app/ui/main/termination_request.h"
#include "app/video/v4l2/v4l2_camera.h"
#include "tests/app/ui/main/main_window_fixture.h"
#include "tests/app/video/fake_v4l2.h"

namespace {

// Flattens a menu to one string per action, with "-" for each separator, so a whole menu compares
// as one QStringList; the texts keep their "&" mnemonic markers, so expected lists must carry them
// too.
QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

// Counts only actions whose "category" property is "dynamic", so index 0 is the first such entry
// whatever fixed actions come before it. The counter is compared before it is incremented, so
// index n matches the (n+1)th dynamic entry. Returns nullptr when there are fewer entries; callers
// that trigger the result without a check depend on the entry being there.
QAction* RecentEntry(const QMenu* menu, int index) {
  int seen = 0;
  for (QAction* a : menu->actions()) {
    if (a->property("category").toString() == QLatin1String("dynamic") && seen++ == index) return a;
  }
  return nullptr;
}

using MainWindowTest = MainWindowFixture;

// Start() with no stored settings and no command-line project: every value checked below is the
// default the start-up arrives at on its own.
TEST_F(MainWindowTest, CleanFirstStartUsesTheDefaults) {
  Start();
  EXPECT_TRUE(prompts_.Errors.empty()) << prompts_.Errors.front().toStdString();
  EXPECT_FALSE(main_->StartUpFailed());
  EXPECT_FALSE(main_->DoHalt);
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("XYLOMET CORVANE Data Aquisition Software v2.30"));
  EXPECT_EQ(main_->pos(), QPoint(100, 100));
  // At least the classic size, as much more as the screen holds for the panel and the video.
  EXPECT_GE(main_->width(), 650);
  EXPECT_GE(main_->height(), 490);
  // The window's rectangle, position plus size, must lie wholly inside the screen's available
  // area, so growing beyond the classic minimum never pushes part of it off the screen.
  EXPECT_TRUE(main_->screen()->availableGeometry().contains(QRect(main_->pos(), main_->size())));
  EXPECT_FALSE(keypad_->isVisible());
  EXPECT_EQ(keypad_->pos(), QPoint(150, 150));
  // The seven stored key codes are compared as one array, so both the values and their order must
  // match.
  EXPECT_EQ(settings_.Keys, (std::array<int, 7>{75, 77, 72, 80, 73, 81, 29}));
  EXPECT_EQ(main_->LCD_C0->intValue(), 240);
  EXPECT_EQ(main_->LCD_C2->intValue(), 240);
  EXPECT_EQ(motors_.MaxSpeed, 254);
  EXPECT_EQ(settings_.Quadrel_Waitstate, 15);
  EXPECT_EQ(settings_.Quadrel_EncoderResolution, 100);
  EXPECT_EQ(settings_.Quadrel_SpindleHub, 1);
  EXPECT_TRUE(main_->SB_Right->isChecked());  // Direction false
  EXPECT_FALSE(main_->SB_Left->isChecked());
  EXPECT_TRUE(main_->SB_Active->isChecked());
  // The simulated camera is found and selected; live video starts with "StartVideo" on.
  EXPECT_EQ(splash_->L_Video->text(), QStringLiteral("Video camera ") + TSimulatedCamera::kDeviceName);
  EXPECT_TRUE(main_->IC().LiveVideoRunning());
  EXPECT_TRUE(splash_->video);
  EXPECT_TRUE(splash_->motor);
  // The motor controller was reset and updated before the timer started.
  EXPECT_EQ(motor_.resets, 1);
  // At least one update, not exactly one: the start-up may send the controller more than one.
  EXPECT_GE(motor_.updates.size(), 1u);
  EXPECT_TRUE(main_->T_Velmor.isActive());
  EXPECT_TRUE(main_->T_GetValues.isActive());
  EXPECT_TRUE(main_->P_Dock->isVisible());
  EXPECT_FALSE(ctx_->StartingUp);
}

TEST_F(MainWindowTest, StoredDirectionPressesTheLeftButton) {
  // The value is written to the INI file before Start(), so the start-up reads it; 1 becomes true
  // and selects the left button, the mirror image of the default.
  QSettings(SettingsFile(), QSettings::IniFormat).setValue("Quadrel_Direction", 1);
  Start();
  EXPECT_TRUE(settings_.Quadrel_Direction);
  EXPECT_TRUE(main_->SB_Left->isChecked());
  EXPECT_FALSE(main_->SB_Right->isChecked());
}

// One start-up failure: library picks which hook library variant is installed, badSharedMemory
// asks for an invalid shared memory name, badSetting stores a non-numeric "Width"; message is the
// one error expected and doHalt the expected DoHalt flag.
struct FailureCase {
  const char* name;
  HookLibrary library;
  bool badSharedMemory;
  bool badSetting;
  QString message;
  bool doHalt;
};

class StartUpFailureTest : public MainWindowFixture,
                           public ::testing::WithParamInterface<FailureCase> {};

// A failed step skips the rest of the start-up, but never what measuring needs: the settings
// are loaded all the same (unless they are what failed), so no width is converted with values
// the settings did not set.
TEST_P(StartUpFailureTest, ReportsSkipsTheRestButLoadsTheSettingsAndKeepsRunning) {
  const FailureCase& c = GetParam();
  // A command-line project is prepared so the test can show it is skipped once a start-up step
  // fails.
  commandLine_ = WriteProject(QStringLiteral("cmd.xylm"), 1);
  // "Top" is checked in every case, "Quadrel_SpindleHub" only when the load did not stop at
  // "Width", so together they show how far the settings load got.
  QSettings(SettingsFile(), QSettings::IniFormat).setValue("Top", 321);
  QSettings(SettingsFile(), QSettings::IniFormat).setValue("Quadrel_SpindleHub", 4);
  if (c.badSetting) QSettings(SettingsFile(), QSettings::IniFormat).setValue("Width", "wide");
  // The hook library is installed before Create, so the window built next meets the chosen
  // variant.
  InstallHookLibrary(c.library);
  // A name with an inner slash cannot be a POSIX shared memory object.
  Create(c.badSharedMemory ? QStringLiteral("no/such/memory") : UniqueSharedMemoryName());
  main_->show();

  // ASSERT rather than EXPECT, so front() below is only read when there is exactly one error; one
  // error also shows that the failing step stopped the steps after it.
  ASSERT_EQ(prompts_.Errors.size(), 1u);
  EXPECT_EQ(prompts_.Errors.front(), c.message);
  EXPECT_TRUE(main_->StartUpFailed());
  // Only the missing-library case expects DoHalt; the two checks below expect the panic and
  // keyboard-control buttons disabled exactly in that case.
  EXPECT_EQ(main_->DoHalt, c.doHalt);
  // What always runs: timers, project window, the motor panel refresh, StartingUp cleared.
  EXPECT_TRUE(main_->T_GetValues.isActive());
  EXPECT_TRUE(main_->P_Dock->isVisible());
  EXPECT_FALSE(ctx_->StartingUp);
  EXPECT_EQ(main_->SB_Panic->isEnabled(), !c.doHalt);
  EXPECT_EQ(main_->SB_Active->isEnabled(), !c.doHalt);
  // What was skipped: the camera and the command-line project.
  EXPECT_FALSE(main_->IC().LiveVideoRunning());
  EXPECT_TRUE(projects_.OpenProjects.empty());
  EXPECT_EQ(projects_.CurrentProject, nullptr);
  // The settings: loaded after any other failure; a bad setting stops the load at its key, the
  // keys before it are in effect.
  EXPECT_EQ(main_->SettingsLoaded(), !c.badSetting);
  // Top is in effect in all four cases, the bad-Width case included, so Top is read before Width
  // in the load order.
  EXPECT_EQ(main_->pos().y(), 321);
  if (!c.badSetting) {
    EXPECT_EQ(settings_.Quadrel_SpindleHub, 4);
  }

  // Closing afterwards writes the settings only when they were loaded.
  prompts_.YesNo.push_back(true);
  main_->close();
  // The file is read as raw bytes, not through QSettings, so the exact "key=value" text is
  // checked.
  QFile after(SettingsFile());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  const QByteArray stored = after.readAll();
  EXPECT_TRUE(stored.contains("Top=321"));
  // "Width=wide" stays in the file only in the bad-setting case: there the settings were never
  // loaded and so never rewritten; in the other cases the value was never written at all.
  EXPECT_EQ(stored.contains("Width=wide"), c.badSetting);
  // "Velmor_MaxSpeed" appears only if close() wrote the settings, which it must do exactly when
  // they were loaded.
  EXPECT_EQ(stored.contains("Velmor_MaxSpeed"), !c.badSetting)
      << "settings written that were never loaded, or loaded ones lost";
}

// The name generator uses each case's name field, so a failure reports e.g.
// StartUpFailureTest/LibraryMissing instead of a numeric index; the names must stay valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartUpFailureTest,
    ::testing::Values(
        FailureCase{"LibraryMissing", HookLibrary::Missing, false, false,
                    QStringLiteral("Can´t find TALMERIC_KH.so\r\nPlease check installation!"), true},
        FailureCase{"EntryPointMissing", HookLibrary::WithoutEntries, false,
                    false, QStringLiteral("Cannot find DLL entry point!"), false},
        FailureCase{"SharedMemoryFails", HookLibrary::Real, true, false,
                    QStringLiteral("Error creating Memory mapped file!"), false},
        FailureCase{"WrongTypedSetting", HookLibrary::Real, false, true,
                    QStringLiteral("Invalid data type for 'Width'"), false}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// A camera that is listed but cannot be opened (busy, or unplugged since the list was made)
// leaves the video off and fails nothing: the rest of the start-up and the command-line project
// go on.
TEST_F(MainWindowTest, CameraThatCannotBeOpenedFailsNothing) {
  commandLine_ = WriteProject(QStringLiteral("cmd.xylm"), 1);
  QSettings(SettingsFile(), QSettings::IniFormat).setValue("Quadrel_SpindleHub", 4);
  // The fake V4L2 system gets a single node offering one YUYV format, enough for the camera
  // listing to find it.
  auto system = std::make_unique<FakeSystem>();
  FakeNode node;
  node.formats = {FakeFormat{V4L2_PIX_FMT_YUYV, {{640, 480}}, {{1, 30}}}};
  system->Add("/dev/video0", node)->opensLeft = 1;  // the listing's open, then busy
  InstallHookLibrary(HookLibrary::Real);
  // The V4L2 camera built on the fake system takes the place of the default simulated camera.
  Create(UniqueSharedMemoryName(), std::make_unique<TV4l2Camera>(std::move(system)));
  main_->show();

  EXPECT_TRUE(prompts_.Errors.empty()) << prompts_.Errors.front().toStdString();
  EXPECT_FALSE(main_->StartUpFailed());
  // The device still appears in the setup list, because the listing's own open succeeded; only the
  // later open for live video fails.
  EXPECT_EQ(setup_->CB_Devices->count(), 1);
  EXPECT_FALSE(main_->IC().LiveVideoRunning());
  EXPECT_TRUE(main_->SettingsLoaded());
  EXPECT_EQ(settings_.Quadrel_SpindleHub, 4);
  EXPECT_EQ(projects_.OpenProjects.size(), 1u);
}

TEST_F(MainWindowTest, CommandLineProjectOpensAndJoinsTheRecentList) {
  commandLine_ = WriteProject(QStringLiteral("cmd.xylm"), 2);
  Start();
  ASSERT_EQ(projects_.OpenProjects.size(), 1u);
  EXPECT_EQ(projects_.CurrentProject->Filename, commandLine_);
  // The opened command-line file is the only entry in the recent list.
  EXPECT_EQ(main_->HL().Files(), QStringList{commandLine_});
  // The title names the current project after the caption, and only while there is one.
  EXPECT_EQ(main_->windowTitle(),
            QStringLiteral("XYLOMET CORVANE Data Aquisition Software v2.30 - cmd.xylm"));
  // Closing the current project changes the title only through AMUpdate, which is called next.
  projects_.CloseProject(projects_.CurrentProject);
  main_->AMUpdate();
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("XYLOMET CORVANE Data Aquisition Software v2.30"));
}

// The first series of an opened project is current and sets the kind of the next triggers; a
// picture that cannot be read is left empty and reported, while the widths load.
TEST_F(MainWindowTest, OpenedProjectSetsTheSeriesKindAndReportsDamagedPictures) {
  // Builds a one-series density project with one measurement, writes it, then edits the file text
  // so the reader meets a picture it cannot decode.
  TProject project;
  auto& series = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  series.Density = true;
  series.AddMeasurement(std::make_unique<TMeasurement>(90)).EW = 12;
  commandLine_ = DataFile(QStringLiteral("density.xylm"));
  NoProgress quiet;
  ASSERT_TRUE(WriteProjectFile(project, commandLine_, {}, quiet).Ok);
  QFile file(commandLine_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // Inserts an image element with undecodable content just before the closing series tag;
  // replace() acts on every "</SERIES>", and this project has one series, so exactly one picture
  // is damaged.
  text.replace("</SERIES>", "<Image><![CDATA[@@@@]]></Image></SERIES>");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();

  Start();
  ASSERT_NE(projects_.CurrentSeries, nullptr);
  EXPECT_TRUE(ctx_->Measuring.DensityMode);
  // The EW stored as 12 reads back as the long double 12.0L, so the widths load although the
  // picture failed.
  EXPECT_EQ(projects_.CurrentSeries->Measurements.front()->EW, 12.0L);
  EXPECT_TRUE(prompts_.Errors.empty());
  // The damaged picture is reported as a single message, not as an error.
  ASSERT_EQ(prompts_.Messages.size(), 1u);
  EXPECT_TRUE(prompts_.Messages.front().startsWith(QStringLiteral("1 picture(s) in ")));
}

TEST_F(MainWindowTest, UnreadableCommandLineProjectLeavesNothingCurrent) {
  commandLine_ = DataFile(QStringLiteral("broken.xylm"));
  QFile f(commandLine_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<XYLOMET><Project");
  f.close();
  Start();
  // The fixed first line, then the file and the reader's reason.
  ASSERT_EQ(prompts_.Errors.size(), 1u);
  // The error text is split on CRLF and must give exactly three lines: the fixed heading, the path
  // and the reader's reason.
  const QStringList lines = prompts_.Errors.front().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Error loading project file"));
  // The path is shown with the platform's native separators.
  EXPECT_EQ(lines[1], QDir::toNativeSeparators(commandLine_));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Not well-formed XML at line 1"))) << lines[2].toStdString();
  EXPECT_TRUE(projects_.OpenProjects.empty());
  EXPECT_EQ(projects_.CurrentProject, nullptr);
  EXPECT_EQ(projects_.CurrentSeries, nullptr);
  // A project that failed to load does not join the recent list.
  EXPECT_TRUE(main_->HL().Files().isEmpty());
}

TEST_F(MainWindowTest, CloseAsksOnceStopsMotorsThenSavesSettingsAndRecentList) {
  Start();
  motors_.MotorPower = {true, true, true};
  motors_.MotorRun = {true, true, true};
  // Cleared so that only the updates sent by close() are counted below.
  motor_.updates.clear();
  settings_.JPEGQuality = 42;  // not stored yet
  main_->HL().Add(QStringLiteral("/somewhere/p.xylm"));
  std::vector<bool> savedAtUpdate;
  // At each motor update, records whether JPEGQuality is already in the file; all false below
  // proves the settings are written only after every channel has been stopped.
  motor_.onUpdate = [&] {
    savedAtUpdate.push_back(QSettings(SettingsFile(), QSettings::IniFormat).contains("JPEGQuality"));
  };

  // The first close is declined: the window stays, no motor update is sent and the status timer
  // keeps running.
  prompts_.YesNo = {false};
  main_->close();
  EXPECT_TRUE(main_->isVisible());
  EXPECT_TRUE(motor_.updates.empty());
  EXPECT_TRUE(main_->T_GetValues.isActive());

  prompts_.YesNo = {true};
  main_->close();
  // Two questions for two close() calls: each attempt asks exactly once.
  ASSERT_EQ(prompts_.Questions.size(), 2u);
  EXPECT_EQ(prompts_.Questions.back(),
            QStringLiteral("Close application?\r\n\r\nUnsaved data will be lost!\r\n"
                           "Motors will be deactivated!\r\n\r\nContinue?"));
  EXPECT_FALSE(main_->T_GetValues.isActive());
  EXPECT_FALSE(main_->T_Velmor.isActive());
  // Channel by channel: after the first update only channel 0 is off, and so on.
  ASSERT_EQ(motor_.updates.size(), 3u);
  // At update u channel ch is still on exactly when ch > u: update 0 gives off, on, on; update 1
  // off, off, on; update 2 all off.
  for (int update = 0; update < 3; ++update) {
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(motor_.updates[update].MotorPower[ch], ch > update) << update << " " << ch;
      EXPECT_EQ(motor_.updates[update].MotorRun[ch], ch > update) << update << " " << ch;
    }
  }
  EXPECT_EQ(savedAtUpdate, (std::vector<bool>{false, false, false}));
  QSettings stored(SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("JPEGQuality").toInt(), 42);
  EXPECT_EQ(stored.value("HistList/File0").toString(), QStringLiteral("/somewhere/p.xylm"));
}

TEST_F(MainWindowTest, SettingsPersistAcrossRuns) {
  Start();
  main_->move(220, 180);
  main_->resize(800, 600);
  motors_.Speed1 = 100;
  // Only key slot 6 changes, so the reload checks that a single entry of the key array is stored.
  settings_.Keys[6] = 57;
  prompts_.YesNo = {true};
  main_->close();
  delete main_;
  main_ = nullptr;

  // A fresh TSettings filled by a new store on the same file, so the values come from disk and not
  // from the window.
  TSettings reloaded;
  TSettingsStore(SettingsFile()).Load(reloaded);
  EXPECT_EQ(reloaded.Left, 220);
  EXPECT_EQ(reloaded.Top, 180);
  EXPECT_EQ(reloaded.Width, 800);
  EXPECT_EQ(reloaded.Height, 600);
  EXPECT_EQ(reloaded.Velmor_C1Speed, 100);
  EXPECT_EQ(reloaded.Keys[6], 57);
}

TEST_F(MainWindowTest, ActionsFollowTheCurrentProjectAndLiveVideo) {
  Start();
  // Returns the enabled states in a fixed order: Save, Close, New Series, New EL Series, Export.
  auto enabled = [&] {
    return std::vector<bool>{main_->A_SaveProject->isEnabled(), main_->A_CloseProject->isEnabled(),
                             main_->A_NewSeries->isEnabled(), main_->A_NewELSeries->isEnabled(),
                             main_->A_Export->isEnabled()};
  };
  main_->AMUpdate();
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false}));
  TProject& p = projects_.AddProject(std::make_unique<TProject>());
  main_->AMUpdate();
  // A project without a series enables all but Export; the series added next enables Export as
  // well.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false}));
  p.AddSeries(std::make_unique<TMeasurementObject>(&p));
  main_->AMUpdate();
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true}));

  EXPECT_TRUE(main_->A_GrabImage->isEnabled());  // live video runs after start-up
  // Stopping the video disables grabbing at once, without an AMUpdate call in between.
  main_->A_StopVideo->trigger();
  EXPECT_FALSE(main_->A_GrabImage->isEnabled());
  for (QAction* always : {main_->A_NewProject, main_->A_LoadProject, main_->A_Quit,
                          main_->A_StartVideo, main_->A_Setup, main_->A_About}) {
    EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();
  }
  // The keypad action's check mark follows the keypad's visibility only when AMUpdate runs.
  keypad_->show();
  main_->AMUpdate();
  EXPECT_TRUE(main_->A_Keypad->isChecked());
  keypad_->hide();
  main_->AMUpdate();
  EXPECT_FALSE(main_->A_Keypad->isChecked());
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  // Create() without Start(): the menus and shortcuts exist before any start-up step has run.
  Create();
  EXPECT_EQ(MenuTexts(main_->M_File),
            (QStringList{"&New Project", "&Load Project", "&Save Project", "&Close project",
                         "&Export project data", "-", "&Quit"}));
  EXPECT_EQ(MenuTexts(main_->M_Video), (QStringList{"&Grab Image", "-", "&Start Video", "S&top Video"}));
  EXPECT_EQ(MenuTexts(main_->M_Windows), (QStringList{"&Keypad", "&FullScreen", "&Image browser"}));
  EXPECT_EQ(MenuTexts(main_->M_Help), (QStringList{"&Read Manual", "&About"}));
  // F1 resets the value and F5 grabs an image.
  EXPECT_EQ(main_->A_ResetValue->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(main_->A_GrabImage->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(MainWindowTest, RecentMenuShowsExistingFilesAfterASeparator) {
  const QString kept = WriteProject(QStringLiteral("kept.xylm"), 1);
  struct Case {
    QStringList stored;
    QStringList expectedTail;
  } cases[] = {
      {{}, {"&Quit"}},
      {{DataFile("gone.xylm")}, {"&Quit", "-"}},
      {{DataFile("gone.xylm"), kept}, {"&Quit", "-", kept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.join(' ').toStdString());
    // Each case needs a fresh window, because the recent list is read at start-up.
    delete main_;
    main_ = nullptr;
    store_->WriteHistory(c.stored);
    Start();
    const QStringList texts = MenuTexts(main_->M_File);
    // mid(indexOf("&Quit")) keeps Quit and everything after it, so only the recent section is
    // compared.
    EXPECT_EQ(texts.mid(texts.indexOf("&Quit")), c.expectedTail);
    EXPECT_EQ(main_->HL().Files(), c.stored);  // missing files stay in the list
  }
}

TEST_F(MainWindowTest, RecentEntryOpensItsFileByTheNameItHolds) {
  // A file name containing "&" checks that the menu text and the opened file are kept apart.
  const QString ampersand = WriteProject(QStringLiteral("oak & pine.xylm"), 1);
  const QString plain = WriteProject(QStringLiteral("beech.xylm"), 2);
  const QString other = DataFile(QStringLiteral("notes.xml"));
  // The same project copied under another extension, to show the entry is ignored by extension and
  // not by content.
  QFile::copy(plain, other);
  store_->WriteHistory({ampersand, other, plain});
  Start();

  QAction* first = RecentEntry(main_->M_File, 0);
  ASSERT_NE(first, nullptr);
  // The menu text doubles every "&" so Qt shows a literal ampersand and no mnemonic, while
  // triggering opens the unchanged name, checked just below.
  EXPECT_EQ(first->text(), QString(ampersand).replace("&", "&&"));
  first->trigger();
  ASSERT_EQ(projects_.OpenProjects.size(), 1u);
  EXPECT_EQ(projects_.CurrentProject->Filename, ampersand);

  TProject* before = projects_.CurrentProject;
  RecentEntry(main_->M_File, 1)->trigger();  // another extension: nothing happens
  EXPECT_EQ(projects_.OpenProjects.size(), 1u);
  EXPECT_EQ(projects_.CurrentProject, before);

  RecentEntry(main_->M_File, 2)->trigger();
  RecentEntry(main_->M_File, 2)->trigger();  // the same file twice: two projects
  ASSERT_EQ(projects_.OpenProjects.size(), 3u);
  // Two distinct project objects, not one project listed twice.
  EXPECT_NE(projects_.OpenProjects[1].get(), projects_.OpenProjects[2].get());
  EXPECT_EQ(projects_.OpenProjects[2]->Filename, plain);
  EXPECT_EQ(main_->HL().Files(), (QStringList{ampersand, other, plain}));  // order unchanged
  EXPECT_TRUE(prompts_.Errors.empty());
}

TEST_F(MainWindowTest, LoadProjectTwiceGivesTwoProjects) {
  const QString file = WriteProject(QStringLiteral("twice.xylm"), 1);
  Start();
  // Three queued dialog answers: the same file twice, then std::nullopt, which stands for a
  // cancelled dialog.
  prompts_.OpenFiles = {FileDialogResult{file, 1}, FileDialogResult{file, 1}, std::nullopt};
  main_->A_LoadProject->trigger();
  main_->A_LoadProject->trigger();
  main_->A_LoadProject->trigger();  // cancelled
  EXPECT_EQ(projects_.OpenProjects.size(), 2u);
  ASSERT_EQ(prompts_.OpenRequests.size(), 3u);
  // The first request's filter offers only the project file pattern, and the dialog gets a default
  // extension without a dot.
  const FileDialogRequest& r = prompts_.OpenRequests.front();
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].description, QStringLiteral("XYLOMET measurement files"));
  EXPECT_EQ(r.filters[0].pattern, QStringLiteral("*.xylm"));
  EXPECT_EQ(r.defaultExtension, QStringLiteral("xylm"));
  EXPECT_EQ(main_->HL().Files(), QStringList{file});
}

TEST_F(MainWindowTest, SaveProjectWritesAndRemembersTheFile) {
  Start();
  TProject& p = projects_.AddProject(std::make_unique<TProject>());
  p.Filename = QStringLiteral("New Project");
  p.Changed = true;
  main_->AMUpdate();
  const QString target = DataFile(QStringLiteral("saved.xylm"));
  // The first answer cancels the save dialog, the second chooses the target file.
  prompts_.SaveFiles = {std::nullopt, FileDialogResult{target, 1}};
  main_->A_SaveProject->trigger();  // cancelled: nothing written
  EXPECT_FALSE(QFile::exists(target));
  main_->A_SaveProject->trigger();
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_FALSE(p.Changed);
  ASSERT_EQ(prompts_.SaveRequests.size(), 2u);
  // The dialog is offered the project's current Filename as its suggested name and asks before it
  // overwrites an existing file.
  EXPECT_EQ(prompts_.SaveRequests.back().fileName, QStringLiteral("New Project"));
  EXPECT_TRUE(prompts_.SaveRequests.back().overwritePrompt);
  EXPECT_EQ(main_->HL().Files(), QStringList{target});
}

TEST_F(MainWindowTest, FailedSaveIsReportedAndNotRemembered) {
  Start();
  TProject& p = projects_.AddProject(std::make_unique<TProject>());
  p.Changed = true;
  main_->AMUpdate();
  // The target lies in a folder that does not exist, so writing fails after the dialog was
  // answered.
  prompts_.SaveFiles = {FileDialogResult{DataFile(QStringLiteral("no/such/folder/x.xylm")), 1}};
  main_->A_SaveProject->trigger();
  EXPECT_EQ(prompts_.Errors.size(), 1u);
  // A failed save leaves the project marked as changed and keeps its file out of the recent list.
  EXPECT_TRUE(p.Changed);
  EXPECT_TRUE(main_->HL().Files().isEmpty());
}

TEST_F(MainWindowTest, CloseProjectAsksOnlyForUnsavedAndAlwaysClearsTheSeries) {
  Start();
  TProject& a = projects_.AddProject(std::make_unique<TProject>());
  a.Filename = QStringLiteral("New Project");
  a.Changed = true;
  TProject& b = projects_.AddProject(std::make_unique<TProject>());
  TMeasurementObject& s = b.AddSeries(std::make_unique<TMeasurementObject>(&b));
  projects_.CurrentSeries = &s;
  TProject* selected = nullptr;
  int refills = 0;
  // SelectedProject decides which project the Close command acts on; FillVSTP counts each refill
  // of the project window.
  TF_Main::ProjectWindowHooks hooks;
  hooks.SelectedProject = [&] { return selected; };
  hooks.FillVSTP = [&] { ++refills; };
  main_->SetProjectWindowHooks(hooks);
  main_->AMUpdate();

  main_->A_CloseProject->trigger();  // nothing selected: nothing happens
  EXPECT_EQ(projects_.OpenProjects.size(), 2u);
  EXPECT_TRUE(prompts_.Questions.empty());

  selected = &a;
  prompts_.YesNo = {false};
  main_->A_CloseProject->trigger();
  ASSERT_EQ(prompts_.Questions.size(), 1u);
  EXPECT_EQ(prompts_.Questions[0],
            QStringLiteral("Project New Projectis not saved!\r\nContinue without saving?"));
  EXPECT_EQ(projects_.OpenProjects.size(), 2u);
  // Declining leaves both projects and the current series as they were.
  EXPECT_EQ(projects_.CurrentSeries, &s);

  prompts_.YesNo = {true};
  main_->A_CloseProject->trigger();  // closes a, which is not current
  EXPECT_EQ(projects_.OpenProjects.size(), 1u);
  // Closing a project that is not current keeps b current.
  EXPECT_EQ(projects_.CurrentProject, &b);
  // The current series is cleared even though its own project b stays open.
  EXPECT_EQ(projects_.CurrentSeries, nullptr);

  selected = &b;  // saved: no question
  main_->A_CloseProject->trigger();
  EXPECT_TRUE(projects_.OpenProjects.empty());
  EXPECT_EQ(projects_.CurrentProject, nullptr);
  EXPECT_EQ(prompts_.Questions.size(), 2u);
  // Two refills, one for each project actually closed; the attempt with nothing selected and the
  // declined one refill nothing.
  EXPECT_EQ(refills, 2);
}

TEST_F(MainWindowTest, ManualMissingNamesTheFullPath) {
  Create();
  main_->A_Manual->trigger();
  // Exactly one message, naming the manual's full path built from the program directory.
  EXPECT_EQ(prompts_.Messages,
            std::vector<QString>{QStringLiteral("The manual cannot be found at the location ") +
                                 QDir(ProgramDir()).filePath("xylomet.pdf") + "!"});
}

// Counts the key presses that reach a control.
class KeyPressCounter : public QObject {
 public:
  // Number of KeyPress events seen so far; other event types are not counted.
  int presses = 0;
  // Returns false, so every event still goes on to the control; the counter only observes.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

TEST_F(MainWindowTest, CtrlIsSwallowedAndF9Grabs) {
  Create();
  // Parented to the main window, so its key presses pass the main window's filtering.
  auto* edit = new QLineEdit(main_);
  KeyPressCounter counter;
  edit->installEventFilter(&counter);
  const struct {
    Qt::Key key;
    QString text;
    int reaching;
  } cases[] = {{Qt::Key_Control, {}, 0}, {Qt::Key_A, "a", 1}, {Qt::Key_F9, {}, 1}};
  for (const auto& c : cases) {
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(counter.presses, c.reaching) << c.key;
  }
  // Only "a" was typed; F9 left no text in the edit.
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

TEST_F(MainWindowTest, StatusPanelCarriesItsHints) {
  Create();
  const std::pair<const QWidget*, const char*> hints[] = {
      {main_->LCD_Ring, "Actual ring number"},
      {main_->LCD_Value, "Double click to preset value"},
      {main_->SB_Left, "Change direction of measuring"},
      {main_->SB_Right, "Change direction of measuring"},
      {main_->I_On, "USBQuadrel connected"},
      {main_->I_COn, "Digital video camera connected"},
      {main_->I_MotorOn, "Velmor connected"},
      {main_->SB_AllMotors, "Switch motor power on/off"},
      {main_->SB_Panic, "Panic/Reset"},
  };
  // Each widget's tooltip must equal its hint exactly.
  for (const auto& [widget, hint] : hints) EXPECT_EQ(widget->toolTip(), QString::fromUtf8(hint));
}

// A space or Enter meant for measuring never flips a direction or the keyboard control.
TEST_F(MainWindowTest, PanelButtonsNeverTakeTheKeyboardFocus) {
  Start();
  // At least eight tool buttons in the top panel; each one found must refuse the focus.
  const auto buttons = main_->P_Top->findChildren<QToolButton*>();
  ASSERT_GE(buttons.size(), 8);
  for (const QToolButton* b : buttons)
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
}

TEST_F(MainWindowTest, MotorPanelFollowsTheController) {
  Start();
  // Powering motor 1 is expected to enable the Y axis group and show "On" in E1, while E0 stays
  // "Off".
  motors_.MotorPower[1] = true;
  main_->UpdateControls();
  EXPECT_TRUE(main_->GB_YAxis->isEnabled());
  EXPECT_EQ(main_->E1->text(), QStringLiteral("On"));
  EXPECT_EQ(main_->E0->text(), QStringLiteral("Off"));
  EXPECT_TRUE(main_->I_MotorOn->isVisibleTo(main_));
  EXPECT_TRUE(main_->SB_Panic->isEnabled());

  motor_.present = false;  // unplugged
  main_->UpdateControls();
  // With the controller absent, UpdateControls clears the power flag itself and disables the motor
  // controls.
  EXPECT_FALSE(motors_.MotorPower[1]);
  EXPECT_EQ(main_->E1->text(), QStringLiteral("Off"));
  EXPECT_FALSE(main_->GB_XAxis->isEnabled());
  EXPECT_FALSE(main_->SB_AllMotors->isEnabled());
  EXPECT_FALSE(main_->SB_Panic->isEnabled());
  EXPECT_FALSE(main_->I_MotorOn->isVisibleTo(main_));
}

// A frame of known pixels goes through the simulated camera and the camera control into the
// live video area; the area shows it unchanged, pixel for pixel, at the display default.
TEST_F(MainWindowTest, LiveAreaShowsEachCameraFramePixelForPixel) {
  Start();
  // dynamic_cast to a reference throws std::bad_cast if the backend is not the simulated camera.
  auto& camera = dynamic_cast<TSimulatedCamera&>(main_->IC().Backend());
  // In the grey case all three channels carry the same value so a grey format can reproduce it; in
  // the colour case the channels differ. "& 0xFF" wraps at 256, e.g. x = 300 gives red 44.
  const auto pattern = [](int x, int y, bool grey) {
    if (grey) return qRgb((x + 3 * y) & 0xFF, (x + 3 * y) & 0xFF, (x + 3 * y) & 0xFF);
    return qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF);
  };
  // Large enough for the 1024x768 frame to be shown unscaled.
  main_->resize(1400, 1000);
  main_->IC().OverlayBitmap().SetEnable(false);  // the camera's pixels alone
  QApplication::processEvents();
  const struct {
    const char* format;
    QSize size;
    bool grey;
  } cases[] = {{"RGB24 (640x480)", {640, 480}, false},
               {"RGB24 (1024x768)", {1024, 768}, false},
               {"Y800 (640x480)", {640, 480}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // Fills a packed RGB frame, three bytes per pixel, each row starting stride bytes after the
    // one before.
    camera.SetFrameSource([&](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const QRgb p = pattern(x, y, c.grey);
          std::uint8_t* px = rgb + y * stride + 3 * x;
          px[0] = static_cast<std::uint8_t>(qRed(p));
          px[1] = static_cast<std::uint8_t>(qGreen(p));
          px[2] = static_cast<std::uint8_t>(qBlue(p));
        }
      }
    });
    // Each case switches the format before delivering a frame, so the live video must still be
    // running afterwards.
    main_->IC().SetVideoFormat(QString::fromLatin1(c.format));
    ASSERT_TRUE(main_->IC().LiveVideoRunning());
    camera.DeliverFrame();
    // The live area must hold the whole frame, so every pixel compared below lies inside the
    // grabbed image.
    ASSERT_GE(main_->P_Video->width(), c.size.width());
    ASSERT_GE(main_->P_Video->height(), c.size.height());
    const QImage shown = main_->P_Video->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    QPoint firstWrong;
    for (int y = 0; y < c.size.height(); ++y) {
      for (int x = 0; x < c.size.width(); ++x) {
        // The alpha byte is masked off; only the RGB values are compared.
        if ((shown.pixel(x, y) & 0xFFFFFF) == (pattern(x, y, c.grey) & 0xFFFFFF)) continue;
        // Only the first mismatch is recorded, to keep the failure message short.
        if (wrong++ == 0) firstWrong = QPoint(x, y);
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << "," << firstWrong.y();
  }
}

TEST_F(MainWindowTest, LcdDisplaysShowTheirDigitsOverSilverUnlitSegments) {
  Create();
  EXPECT_EQ(main_->LCD_Ring->digitCount(), 4);
  EXPECT_EQ(main_->LCD_Value->digitCount(), 6);
  for (QLCDNumber* speed : {main_->LCD_C0, main_->LCD_C1, main_->LCD_C2}) {
    EXPECT_EQ(speed->digitCount(), 3);
  }
  // Counts pure black pixels and silver 0xC0C0C0 pixels in a grab of the display.
  const auto colours = [](QLCDNumber* lcd) {
    const QImage shot = lcd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int black = 0;
    int silver = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
        black += p == 0;
        silver += p == (qRgb(0xC0, 0xC0, 0xC0) & 0xFFFFFF);
      }
    }
    return std::pair{black, silver};
  };
  // An empty string lights no segment, so every segment is silver.
  main_->LCD_Ring->display(QString());
  const auto [blankBlack, blankSilver] = colours(main_->LCD_Ring);
  EXPECT_EQ(blankBlack, 0);
  EXPECT_GT(blankSilver, 100);  // all four digits' segments, unlit
  main_->LCD_Ring->display(8888);
  const auto [fullBlack, fullSilver] = colours(main_->LCD_Ring);
  // The lit 8888 must turn more than half of the blank silver count black and leave fewer than a
  // quarter of it silver: with 400 silver pixels blank, more than 200 black and fewer than 100
  // silver.
  EXPECT_GT(fullBlack, blankSilver / 2);  // the same segments, now lit
  EXPECT_LT(fullSilver, blankSilver / 4);
  EXPECT_GE(main_->LCD_Value->height(), 36) << "legible from the measuring table";
}

// While a project file is written its progress steps run the events (the status timer's among
// them): no project command may start then, whatever way it arrives.
TEST_F(MainWindowTest, ProjectCommandsWaitUntilTheFileIsWritten) {
  const QString recent = WriteProject(QStringLiteral("recent.xylm"), 1);
  store_->WriteHistory({recent});
  Start();
  TProject& project = projects_.AddProject(std::make_unique<TProject>());
  project.Filename = QStringLiteral("New Project");
  TMeasurementObject& series = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  // 600 measurements make the save run enough progress steps for the queued timers to come due
  // during it.
  for (int ring = 0; ring < 600; ++ring) series.AddMeasurement(std::make_unique<TMeasurement>(90));
  project.Changed = true;
  projects_.CurrentSeries = &series;
  TF_Main::ProjectWindowHooks hooks;
  hooks.SelectedProject = [&] { return &project; };
  main_->SetProjectWindowHooks(hooks);
  main_->AMUpdate();

  // Everything below is queued before the save and comes due in its first progress step.
  main_->T_GetValues.setInterval(0);
  std::vector<bool> enabledDuringSave;
  QTimer::singleShot(0, main_, [&] {
    // Records the enabled state of four project commands as seen from inside the save.
    enabledDuringSave = {main_->A_CloseProject->isEnabled(), main_->A_NewProject->isEnabled(),
                         main_->A_LoadProject->isEnabled(), RecentEntry(main_->M_File, 0)->isEnabled()};
    for (QAction* a : {main_->A_CloseProject, main_->A_NewProject, main_->A_LoadProject,
                       main_->A_SaveProject, RecentEntry(main_->M_File, 0)})
      a->activate(QAction::Trigger);
    main_->A_CloseProjectExecute();  // a way round the disabled action
    // Calls the recent-entry handler directly, a second way round the disabled entry.
    main_->DynamicMenuExecute(RecentEntry(main_->M_File, 0));
  });
  const QString target = DataFile(QStringLiteral("big.xylm"));
  prompts_.SaveFiles = {FileDialogResult{target, 1}};
  main_->A_SaveProject->trigger();

  EXPECT_EQ(enabledDuringSave, (std::vector<bool>{false, false, false, false}));
  ASSERT_EQ(projects_.OpenProjects.size(), 1u);
  EXPECT_EQ(projects_.CurrentProject, &project);
  // None of the commands queued during the save had an effect: no question, no error and only the
  // one save dialog.
  EXPECT_TRUE(prompts_.Questions.empty());
  EXPECT_TRUE(prompts_.Errors.empty());
  EXPECT_EQ(prompts_.SaveRequests.size(), 1u);
  EXPECT_FALSE(project.Changed);
  TProject read;
  NoProgress quiet;
  // The file written during the save reads back with all 600 measurements, so nothing cut the save
  // short.
  ASSERT_TRUE(ReadProjectFile(read, target, {}, quiet).Ok);
  EXPECT_EQ(read.MOS.front()->Measurements.size(), 600u);
  // Afterwards the commands work again.
  main_->AMUpdate();
  EXPECT_TRUE(main_->A_CloseProject->isEnabled());
}

// An error in the status timer's work is shown and the timer goes on ticking.
TEST_F(MainWindowTest, StatusTimerShowsAnErrorAndKeepsTicking) {
  Start();
  int ticks = 0;
  // The slot throws on its first tick only; the timer's work must catch the exception and report
  // it.
  QObject::connect(main_, &TF_Main::StatusTick, main_, [&] {
    if (++ticks == 1) throw std::runtime_error("sensor gone");
  });
  main_->T_GetValues.setInterval(1);
  QElapsedTimer waited;
  waited.start();
  while (ticks < 3 && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GE(ticks, 3);
  // Exactly one error, carrying the exception's own message.
  EXPECT_EQ(prompts_.Errors, std::vector<QString>{QStringLiteral("sensor gone")});
  EXPECT_TRUE(main_->T_GetValues.isActive());
}

// A logout or shutdown (SIGTERM) stops every motor channel and keeps the settings, without the
// close question.
TEST_F(MainWindowTest, TerminationSignalStopsTheMotorsAndSavesTheSettings) {
  Start();
  // TTerminationRequest is expected to turn SIGTERM into its Requested signal, which is connected
  // to SystemShutDown.
  TTerminationRequest termination;
  QObject::connect(&termination, &TTerminationRequest::Requested, main_,
                   [this] { main_->SystemShutDown(); });
  motors_.MotorPower = {true, true, true};
  motors_.MotorRun = {true, true, true};
  motor_.updates.clear();
  settings_.JPEGQuality = 42;
  // raise() returns 0 when the signal was sent.
  ASSERT_EQ(::raise(SIGTERM), 0);
  QElapsedTimer waited;
  waited.start();
  // Waits for the three channel updates of the shutdown, for at most two seconds.
  while (motor_.updates.size() < 3 && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(prompts_.Questions.empty());
  ASSERT_EQ(motor_.updates.size(), 3u);
  // After the last update every channel is powered off.
  for (int ch = 0; ch < 3; ++ch) EXPECT_FALSE(motor_.updates.back().MotorPower[ch]) << ch;
  EXPECT_FALSE(main_->T_GetValues.isActive());
  EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("JPEGQuality").toInt(), 42);
}

// The whole status panel shows from the classic 650 pixels up: no display, caption or button
// cut by the panel's edge or lying over another.
TEST_F(MainWindowTest, StatusPanelShowsEverythingWholeFrom650Pixels) {
  Create();
  main_->show();
  // Three widths: the classic minimum, a middle size and 20 pixels beyond the one-row width, where
  // the panel is expected to use a single row.
  for (const int width : {650, 800, main_->P_Top->OneRowWidth() + 20}) {
    SCOPED_TRACE(width);
    main_->resize(width, 490);
    QCoreApplication::processEvents();
    const QRect panel = main_->P_Top->rect();
    std::vector<std::pair<QRect, QString>> pieces;
    std::set<QWidget*> seen;
    for (QWidget* w : main_->P_Top->findChildren<QWidget*>()) {
      // The on/off pictures of a light lie on each other by design; their place counts once.
      if (qobject_cast<QStackedLayout*>(w->parentWidget()->layout())) w = w->parentWidget();
      // A stacked light was replaced by its container, so it can be met more than once; it is
      // checked once.
      if (!seen.insert(w).second) continue;
      // Hidden widgets and E_Focus are left out.
      if (!w->isVisibleTo(main_->P_Top) || w == main_->E_Focus) continue;
      // The pieces that must show whole: displays, tool buttons, labels, group boxes and the
      // containers of stacked lights.
      const bool leaf = qobject_cast<QLCDNumber*>(w) || qobject_cast<QToolButton*>(w) ||
                        qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) ||
                        qobject_cast<QStackedLayout*>(w->layout());
      // Widgets inside an LCD number belong to it and are not checked on their own.
      if (!leaf || qobject_cast<QLCDNumber*>(w->parentWidget())) continue;
      // The widget's rectangle in the panel's coordinates, so it can be compared with the panel
      // and with other pieces.
      const QRect at(w->mapTo(main_->P_Top, QPoint(0, 0)), w->size());
      QString name = w->objectName() + "/" + w->metaObject()->className();
      if (auto* label = qobject_cast<QLabel*>(w)) name += " \"" + label->text() + "\"";
      EXPECT_TRUE(panel.contains(at)) << name.toStdString() << " cut at the panel's edge";
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
        // A label with text must be at least as wide as its size hint, so the text is not cut.
        EXPECT_GE(w->width(), label->sizeHint().width()) << label->text().toStdString();
      }
      // Group boxes and their direct children are kept out of the overlap check, since a group box
      // encloses its own children.
      if (!qobject_cast<QGroupBox*>(w) && !qobject_cast<QGroupBox*>(w->parentWidget()))
        pieces.emplace_back(at, name);
    }
    // Every pair of pieces is compared once; any overlap names both pieces and their rectangles.
    for (std::size_t i = 0; i < pieces.size(); ++i)
      for (std::size_t j = i + 1; j < pieces.size(); ++j)
        EXPECT_FALSE(pieces[i].first.intersects(pieces[j].first))
            << pieces[i].second.toStdString() << " over " << pieces[j].second.toStdString() << " "
            << pieces[i].first.x() << "," << pieces[i].first.y() << " " << pieces[i].first.width() << "x" << pieces[i].first.height() << " / "
            << pieces[j].first.x() << "," << pieces[j].first.y() << " " << pieces[j].first.width() << "x" << pieces[j].first.height();
    // Two rows exactly when the width is below the one-row width.
    EXPECT_EQ(main_->P_Top->TwoRows(), width < main_->P_Top->OneRowWidth());
  }
}

// A file of many rings costs what its bytes cost: the progress steps run the events (timers,
// deliveries, repaints) at most every 50 ms, not once per ring.
TEST(ProgressWindow, StepsRunTheEventsAtABoundedRate) {
  TF_Progress progress;
  int rounds = 0;
  QTimer everyRound;
  QObject::connect(&everyRound, &QTimer::timeout, [&] { ++rounds; });
  // A zero-interval timer fires once each time the events are run, so rounds counts those passes.
  everyRound.start(0);
  QElapsedTimer took;
  took.start();
  progress.Begin(QStringLiteral("Loading project x.xylm"), QString());
  progress.SetMaximum(20002);
  for (int ring = 0; ring < 20000; ++ring) progress.Step();
  progress.End();
  const qint64 elapsed = took.elapsed();
  EXPECT_GE(rounds, 1);  // Begin shows the window at once
  // The bound allows one pass per pump interval plus two: with a 50 ms interval, a 400 ms run may
  // have at most 10 rounds.
  EXPECT_LE(rounds, elapsed / TF_Progress::kPumpIntervalMs + 2) << elapsed << " ms";
}

// Alt+F4 or Escape would hide a save that goes on for minutes with no sign.
TEST(ProgressWindow, CannotBeClosedWhileItShowsProgress) {
  TF_Progress progress;
  progress.Begin(QStringLiteral("Saving project"), QStringLiteral("Creating XML core..."));
  ASSERT_TRUE(progress.isVisible());
  // close() is refused while the progress is shown.
  EXPECT_FALSE(progress.close());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape must not hide the window either.
  QApplication::sendEvent(&progress, &escape);
  EXPECT_TRUE(progress.isVisible());
  progress.End();
  EXPECT_FALSE(progress.isVisible());
}

}  // namespace

namespace {

// Closes the Setup window as soon as the modal loop shows it; counts the openings.
void CloseSetupWhenShown(TF_Setup* setup, int& openings) {
  // The zero-delay timer fires once the modal loop of Setup runs its events; Cancel then ends that
  // loop. If Setup never opened, nothing is counted.
  QTimer::singleShot(0, setup, [setup, &openings] {
    if (setup->isVisible()) {
      ++openings;
      setup->B_Cancel->click();
    }
  });
}

}  // namespace

TEST_F(MainWindowTest, SetupAsksOnlyWhenTheMeasuredValueIsNotZero) {
  Create();
  struct Case {
    long double value;
    std::deque<bool> answers;
    int questions, openings;
  };
  // Value 0: no question, Setup opens. Value 12 declined: one question, no opening. Value 12
  // accepted: one question, Setup opens.
  const Case cases[] = {{0, {}, 0, 1}, {12, {false}, 1, 0}, {12, {true}, 1, 1}};
  for (const Case& c : cases) {
    prompts_.Questions.clear();
    prompts_.YesNo = c.answers;
    ctx_->Measuring.CurrentValue = c.value;
    int openings = 0;
    // Armed before the trigger, because the trigger blocks in the modal loop until Setup closes.
    CloseSetupWhenShown(setup_, openings);
    main_->A_Setup->trigger();
    // Runs the single-shot timer when Setup never opened, so it cannot fire during the next case.
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<int>(prompts_.Questions.size()), c.questions);
    EXPECT_EQ(openings, c.openings);
  }
  EXPECT_EQ(prompts_.Questions.back(),
            QStringLiteral("Opening the Setup window will reset the current measuring value to "
                           "zero!\r\nContinue?"));
}

TEST_F(MainWindowTest, KeyWithSetupShownOnlyAssignsTheSelectedRow) {
  Start();
  // The count before the key, so any motion a key might start would show as an extra update.
  const std::size_t updates = motor_.updates.size();
  setup_->show();
  setup_->LV_Keys->setCurrentItem(setup_->LV_Keys->topLevelItem(6));  // "Trigger"
  main_->KeyHookCallBack(MakeKeyData(42, false, false, false));  // Shift
  main_->KeyHookCallBack(MakeKeyData(42, false, false, true));
  // The two calls with the same code leave "42" in row 6's second column.
  EXPECT_EQ(setup_->LV_Keys->topLevelItem(6)->text(1), QStringLiteral("42"));
  setup_->LV_Keys->setCurrentItem(setup_->LV_Keys->topLevelItem(0));  // "X Up": no motion either
  main_->KeyHookCallBack(MakeKeyData(75, false, false, false));
  // Even with a motion key assigned, no motor update is sent and the motion state stays 0 while
  // Setup is shown.
  EXPECT_EQ(motor_.updates.size(), updates);
  EXPECT_EQ(motors_.MotionState, 0);
  setup_->B_Cancel->click();
}

TEST_F(MainWindowTest, LoadedSettingsReachTheSetupWindowAndItsChangesAreSaved) {
  {
    // The block ends before Start(), so QSettings has written these values by the time the
    // start-up reads them.
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    stored.setValue("JPEGQuality", 55);
    stored.setValue("SaveImages", 0);
    stored.setValue("Color", 0xFF0000);
  }
  Start();
  EXPECT_EQ(setup_->TB_Quality->value(), 55);
  EXPECT_EQ(setup_->L_JPEGQual->text(), QStringLiteral("JPEG quality:55"));
  EXPECT_FALSE(setup_->CB_SaveImages->isChecked());
  EXPECT_EQ(setup_->CB_Devices->currentIndex(), 0);  // the start-up selected the first camera

  setup_->TB_Quality->setValue(70);
  prompts_.YesNo = {true};
  main_->close();
  QSettings stored(SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("JPEGQuality").toInt(), 70);
  // Color was not touched in Setup and is stored unchanged.
  EXPECT_EQ(stored.value("Color").toInt(), 0xFF0000);
}

TEST_F(MainWindowTest, ExportReleasesKeyboardControlWhileShown) {
  Start();
  ASSERT_TRUE(main_->SB_Active->isChecked());
  bool activeWhileShown = true;
  bool shown = false;
  // Runs once the export window is shown modally: records its state, then cancels.
  QTimer::singleShot(0, export_, [&] {
    shown = export_->isVisible();
    activeWhileShown = main_->SB_Active->isChecked();
    export_->B_Cancel->click();
  });
  main_->A_ExportExecute();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(activeWhileShown);
  // Keyboard control is back on once the export window has closed.
  EXPECT_TRUE(main_->SB_Active->isChecked());
}
