// The main window on a real X server (Xvfb): the key-hook library started by the real start-up
// sequence delivers xdotool's key presses to the window's key handler, and a first start on a
// screen with room opens the window large enough for the panel and the video.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QWindow>

#include <functional>
#include <memory>

#include "app/ui/main/status_panel.h"
#include "app/ui/main/zoom_panel.h"
#include "tests/app/ui/main/main_window_fixture.h"
#include "tests/support/xvfb_server.h"

namespace {

std::unique_ptr<XvfbServer> gServer;  // null: no X server, the tests skip

bool RunEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 1500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return done();
}

class MainWindowOnX : public MainWindowFixture {
 protected:
  void SetUp() override {
    if (!gServer) GTEST_SKIP() << "Xvfb is not installed";
  }
};

TEST_F(MainWindowOnX, XdotoolKeysReachTheKeyHandlerThroughTheHookLibrary) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  InstallHookLibrary(HookLibrary::Real);
  // The memory the library reads; the tests that use it never run side by side (RESOURCE_LOCK).
  Create(QString::fromLatin1(kKeyHookSharedMemoryName));
  std::vector<std::uint32_t> keys;
  QObject::connect(main_, &TF_Main::KeyHookEvent, [&](std::uint32_t k) { keys.push_back(k); });
  main_->show();  // the first showing loads the library and hands it the window's X id
  ASSERT_FALSE(main_->StartUpFailed()) << prompts_.Errors.front().toStdString();
  ASSERT_TRUE(main_->SystemKeyHookActive()) << "keys would only come through the window";
  ASSERT_TRUE(RunEventsUntil([&] { return main_->windowHandle()->isExposed(); }));

  ASSERT_EQ(QProcess::execute(xdotool, {"key", "Left", "Up", "Prior", "keydown", "Next"}), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return keys.size() >= 7; })) << keys.size() << " keys";
  QProcess::execute(xdotool, {"keyup", "Next"});

  // The defaults of the key assignment: X up, Y up, Z up, then Z down held.
  const struct {
    int code;
    bool release;
  } expected[] = {{75, false}, {75, true}, {72, false}, {72, true},
                  {73, false}, {73, true}, {81, false}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(KeyScanCode(keys[i]), expected[i].code);
    EXPECT_EQ(KeyIsRelease(keys[i]), expected[i].release);
  }
}

TEST_F(MainWindowOnX, FirstStartFitsPanelAndVideoAndAStoredSizeWins) {
  Start();
  ASSERT_TRUE(RunEventsUntil([&] { return main_->windowHandle()->isExposed(); }));
  EXPECT_GT(main_->width(), 650);
  EXPECT_GE(main_->P_Top->width(), main_->P_Top->layout()->sizeHint().width())
      << "status panel clipped";
  EXPECT_GE(main_->P_Video->width(), 640);
  EXPECT_GE(main_->P_Video->height(), 480);

  delete main_;
  main_ = nullptr;
  QSettings stored(SettingsFile(), QSettings::IniFormat);
  stored.setValue("Width", 700);
  stored.setValue("Height", 500);
  stored.sync();
  Start();
  EXPECT_EQ(main_->size(), QSize(700, 500));
}

// With a window manager that frames the window, the stored place is the frame's: a window
// stored at the screen's top left comes back with its title bar on the screen, at the same
// place, and is stored there again.
TEST_F(MainWindowOnX, StoredPlaceIsTheFramesPlace) {
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
  QProcess wm;
  wm.start(openbox, {QStringLiteral("--sm-disable")});
  ASSERT_TRUE(wm.waitForStarted());
  QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("1")});  // until it manages windows
  QSettings stored(SettingsFile(), QSettings::IniFormat);
  for (const auto& [key, value] : {std::pair{"Left", 0}, {"Top", 0}, {"Width", 700}, {"Height", 500}})
    stored.setValue(key, value);
  stored.sync();

  Start();
  ASSERT_TRUE(RunEventsUntil([&] {
    return main_->windowHandle()->isExposed() && main_->frameGeometry() != main_->geometry();
  }));
  EXPECT_EQ(main_->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_GT(main_->geometry().top(), 0) << "the title bar lies above the screen";
  prompts_.YesNo.push_back(true);
  main_->close();
  stored.sync();
  EXPECT_EQ(stored.value("Left").toInt(), 0);
  EXPECT_EQ(stored.value("Top").toInt(), 0);
  wm.terminate();
  wm.waitForFinished();
}

// Real pointer input on the X server: xdotool's clicks place the crosshair and anchor the data
// string, its wheel turns zoom the live display.
TEST_F(MainWindowOnX, RealClicksAndWheelTurnsMoveTheCrosshairAndTheZoom) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  Start();
  ASSERT_TRUE(RunEventsUntil([&] { return main_->windowHandle()->isExposed(); }));
  main_->raise();
  main_->activateWindow();
  TCamlineControl& ic = main_->IC();
  ASSERT_TRUE(ic.LiveVideoRunning());
  auto at = [&](int x, int y) {
    const QPoint p = main_->P_Video->mapToGlobal(QPoint(x, y));
    return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1"};
  };
  auto red = [&](int x, int y) {
    return (ic.OverlayBitmap().Layer().pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
  };

  ASSERT_EQ(QProcess::execute(xdotool, at(100, 80) << "click" << "1"), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return settings_.XPos == 100 && settings_.YPos == 80; }))
      << settings_.XPos << "," << settings_.YPos;
  EXPECT_TRUE(red(100, 5));

  ASSERT_EQ(QProcess::execute(xdotool, at(200, 100) << "click" << "--repeat" << "5" << "4"), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return ic.LiveDisplayZoomFactor() == 1.05; }))
      << ic.LiveDisplayZoomFactor();
  EXPECT_TRUE(main_->P_Zoom->isVisible());
  EXPECT_EQ(main_->TB->value(), 105);

  // The panel is open: the first click only closes it, the next one places the crosshair.
  ASSERT_EQ(QProcess::execute(xdotool, at(210, 105) << "click" << "1"), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return !main_->P_Zoom->isVisible(); }));
  ASSERT_EQ(QProcess::execute(xdotool, at(210, 105) << "click" << "1"), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return settings_.XPos == 210; }));
  EXPECT_TRUE(red(200, 5));  // 210 / 1.05

  ASSERT_EQ(QProcess::execute(xdotool, at(50, 60) << "keydown" << "shift" << "click" << "1"
                                                   << "keyup" << "shift"),
            0);
  ASSERT_TRUE(RunEventsUntil([&] { return settings_.OverlayXPos == 50; }));
  EXPECT_EQ(settings_.OverlayYPos, 60);
  EXPECT_EQ(settings_.XPos, 210);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (!xvfb.isEmpty() && !GTEST_FLAG_GET(list_tests)) {
    gServer = std::make_unique<XvfbServer>();
    if (gServer->Start(xvfb.toStdString(), "1280x800x24")) {
      setenv("DISPLAY", gServer->Display().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
      gServer.reset();
    }
  }
  if (!gServer) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  gServer.reset();
  return result;
}
