// End to end on a real X server: xdotool presses keys on an Xvfb server, the key-hook library
// catches them with RECORD and sends them to the window, and the program's handler sees them
// with PC scan codes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/devices/key_hook_client.h"

extern char** environ;

namespace {

// An Xvfb server on a free display, ended with the test.
class XvfbServer {
 public:
  bool Start(const QString& program) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const std::string path = program.toStdString();
    std::vector<std::string> args = {path, "-displayfd", fd, "-nolisten", "tcp", "-screen", "0",
                                     "640x480x24", "+extension", "RECORD"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      pid_ = -1;
      return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    display_ = ":" + number;
    return !number.empty();
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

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
  ASSERT_TRUE(server.Start(xvfb));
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
}

}  // namespace
