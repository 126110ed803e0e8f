// End to end on a real X server: xdotool presses keys on an Xvfb server, the key-hook library
// catches them with RECORD and sends them to the window, and the program's handler sees them
// with PC scan codes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/devices/key_hook_client.h"
#include "tests/support/xvfb_server.h"

namespace {

bool RunEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

TEST(KeyHookOnX, XdotoolKeysReachTheHandlerThroughTheLibrary) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xvfb.isEmpty() || xdotool.isEmpty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";

  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb.toStdString(), "640x480x24"));
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "key-hook-xvfb-test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");

  QWindow window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(RunEventsUntil([&] { return window.isExposed(); }));

  std::vector<std::uint32_t> keys;
  TKeyHookClient client(QStringLiteral(KEYHOOK_BIN_DIR));
  const KeyHookStartResult r = client.StartUp(static_cast<std::uint32_t>(window.winId()),
                                              [&](std::uint32_t k) { keys.push_back(k); });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_TRUE(r.systemHook);

  ASSERT_EQ(QProcess::execute(xdotool, {"key", "Left", "keydown", "Shift_L", "keyup", "Shift_L",
                                        "key", "Next"}),
            0);
  ASSERT_TRUE(RunEventsUntil([&] { return keys.size() >= 6; })) << keys.size() << " keys";

  struct Expected {
    int code;
    bool release;
  };
  const Expected expected[] = {{75, false}, {75, true}, {42, false},
                               {42, true},  {81, false}, {81, true}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(KeyScanCode(keys[i]), expected[i].code);
    EXPECT_EQ(KeyIsRelease(keys[i]), expected[i].release);
    EXPECT_FALSE(KeyIsRepeat(keys[i]));
  }

  // A held key: the server repeats it, and the handler sees repeats, never a release, until the
  // key is let go.
  keys.clear();
  ASSERT_EQ(QProcess::execute(xdotool, {"keydown", "Up"}), 0);
  RunEventsUntil([&] { return keys.size() >= 4; });
  ASSERT_EQ(QProcess::execute(xdotool, {"keyup", "Up"}), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return !keys.empty() && KeyIsRelease(keys.back()); }));
  ASSERT_GE(keys.size(), 3u) << "the server repeats a held key";
  EXPECT_FALSE(KeyIsRepeat(keys.front()));
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(KeyIsRelease(keys[i]));
    if (i > 0) EXPECT_TRUE(KeyIsRepeat(keys[i]));
  }
}

}  // namespace
