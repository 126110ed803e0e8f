// The program's side of the key hook: each start-up failure with its message, the shared
// memory, the routing of client messages and of the program's own key events, scan codes.
#include "app/devices/key_hook_client.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

#include "keyhook/scan_codes.h"

namespace {

class OffscreenApp : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "key-hook-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new OffscreenApp);

QString TestShmName() { return QStringLiteral("TALMERIC_KeyHook_test_%1").arg(getpid()); }

TEST(KeyHookStartUp, EachFailingStepReportsItsMessage) {
  QTemporaryDir empty;
  struct Case {
    const char* what;
    QString folder;
    QString shmName;
    QString message;
    bool doHalt;
  };
  const Case cases[] = {
      {"library missing", empty.path(), TestShmName(),
       QString::fromUtf8("Can\u00B4t find TALMERIC_KH.so\r\nPlease check installation!"), true},
      {"entry point missing", QStringLiteral(KEYHOOK_MISSING_ENTRY_DIR), TestShmName(),
       QStringLiteral("Cannot find DLL entry point!"), false},
      {"shared memory refused", QStringLiteral(KEYHOOK_BIN_DIR), QStringLiteral("bad/name"),
       QStringLiteral("Error creating Memory mapped file!"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKeyHookClient client(c.folder, c.shmName);
    bool called = false;
    const KeyHookStartResult r = client.StartUp(42, [&](std::uint32_t) { called = true; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.message);
    EXPECT_EQ(r.doHalt, c.doHalt);
    EXPECT_EQ(client.DoHalt(), c.doHalt);
    EXPECT_FALSE(r.systemHook);
  }
}

TEST(KeyHookStartUp, StoresTheWindowAndFallsBackToOwnKeyEventsWithoutAnXServer) {
  qunsetenv("DISPLAY");
  std::vector<std::uint32_t> keys;
  {
    TKeyHookClient client(QStringLiteral(KEYHOOK_BIN_DIR), TestShmName());
    const KeyHookStartResult r = client.StartUp(0x4A00007, [&](std::uint32_t k) { keys.push_back(k); });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.systemHook);
    EXPECT_NE(client.InstallKeyHook(), nullptr);
    EXPECT_NE(client.DeinstallKeyHook(), nullptr);

    // Another process sees the window handle at offset 0 of the shared memory.
    const QByteArray path = ("/" + TestShmName()).toLocal8Bit();
    const int fd = shm_open(path.constData(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 4);
    void* view = mmap(nullptr, 4, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(view), 0x4A00007u);
    munmap(view, 4);
    close(fd);

    QWindow window;
    QObject notAWindow;
    auto send = [](QObject* to, QEvent::Type type, int key, bool repeat,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QKeyEvent e(type, key, mods, QString(), repeat);
      QCoreApplication::sendEvent(to, &e);
    };
    send(&window, QEvent::KeyPress, Qt::Key_Left, false);
    send(&window, QEvent::KeyPress, Qt::Key_Left, true);
    send(&window, QEvent::KeyRelease, Qt::Key_Left, true);  // the repeat's release: held still
    send(&window, QEvent::KeyRelease, Qt::Key_Left, false);
    send(&notAWindow, QEvent::KeyPress, Qt::Key_Up, false);  // counted once, at the window
    send(&window, QEvent::KeyPress, Qt::Key_4, false, Qt::KeypadModifier);
    send(&window, QEvent::KeyPress, Qt::Key_Shift, false);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], MakeKeyData(75, true, false, false));
    EXPECT_TRUE(KeyIsRepeat(keys[1]));
    EXPECT_EQ(KeyScanCode(keys[1]), 75);
    EXPECT_TRUE(KeyIsRelease(keys[2]));
    EXPECT_EQ(KeyScanCode(keys[2]), 75);
    EXPECT_EQ(keys[3], MakeKeyData(75, false, false, false));  // keypad 4: not extended
    EXPECT_EQ(KeyScanCode(keys[4]), 42);
  }
  // The client took its filter and its shared memory with it.
  QWindow window;
  QKeyEvent e(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &e);
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_LT(shm_open(("/" + TestShmName()).toLocal8Bit().constData(), O_RDONLY, 0), 0);
}

TEST(KeyHookMessages, OnlyTheHooksClientMessageReachesTheHandler) {
  std::vector<std::uint32_t> keys;
  KeyHookMessageFilter filter(0x1F3, [&](std::uint32_t k) { keys.push_back(k); });
  auto message = [](std::uint32_t type, std::uint32_t number, std::uint32_t data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
    e.format = 32;
    e.type = type;
    e.data.data32[0] = number;
    e.data.data32[2] = data;
    return e;
  };
  const std::uint32_t release = MakeKeyData(29, false, true, true);
  auto ours = message(0x1F3, kKeyHookMessage, release);
  auto otherAtom = message(0x1F4, kKeyHookMessage, 1);
  auto otherNumber = message(0x1F3, 0x2A05, 1);
  EXPECT_TRUE(filter.nativeEventFilter("xcb_generic_event_t", &ours, nullptr));
  EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &otherAtom, nullptr));
  EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &otherNumber, nullptr));
  EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &ours, nullptr));
  ASSERT_EQ(keys, std::vector<std::uint32_t>{release});
  EXPECT_EQ(KeyScanCode(keys[0]), 29);
  EXPECT_TRUE(KeyIsRelease(keys[0]));
  EXPECT_FALSE(KeyIsRepeat(keys[0]));
}

TEST(KeyHookScanCodes, KeysGiveTheCodesOfAPcKeyboard) {
  struct XCase {
    unsigned keycode;
    unsigned long keysym;
    int code;
    bool extended;
  };
  // Key codes of the evdev keymap; the grey keys must hold under any keymap, by their symbol.
  const XCase xcases[] = {
      {113, XK_Left, 75, true},   {114, XK_Right, 77, true},  {111, XK_Up, 72, true},
      {116, XK_Down, 80, true},   {112, XK_Prior, 73, true},  {117, XK_Next, 81, true},
      {37, XK_Control_L, 29, false}, {105, XK_Control_R, 29, true}, {50, XK_Shift_L, 42, false},
      {83, XK_KP_Left, 75, false}, {38, XK_a, 30, false},     {9, XK_Escape, 1, false},
      {96, XK_F12, 88, false},     {100, XK_Left, 75, true},  // the old xfree86 keymap's Left
      {250, XK_VoidSymbol, 0, false},
  };
  for (const XCase& c : xcases) {
    const XScanCode s = PcScanCodeForXKey(c.keycode, c.keysym);
    EXPECT_EQ(s.code, c.code) << c.keycode;
    EXPECT_EQ(s.extended, c.extended) << c.keycode;
  }
  struct QtCase {
    int key;
    int code;
    bool extended;
  };
  const QtCase qcases[] = {{Qt::Key_Left, 75, true},    {Qt::Key_Right, 77, true},
                           {Qt::Key_Up, 72, true},      {Qt::Key_Down, 80, true},
                           {Qt::Key_PageUp, 73, true},  {Qt::Key_PageDown, 81, true},
                           {Qt::Key_Control, 29, false}, {Qt::Key_Shift, 42, false},
                           {Qt::Key_A, 30, false},      {Qt::Key_F9, 67, false},
                           {Qt::Key_unknown, 0, false}};
  for (const QtCase& c : qcases) {
    const PcScanCode s = PcScanCodeForQtKey(c.key);
    EXPECT_EQ(s.code, c.code) << c.key;
    EXPECT_EQ(s.extended, c.extended) << c.key;
  }
  EXPECT_EQ(MakeKeyData(75, true, false, false), 0x014B0001u);
  EXPECT_EQ(MakeKeyData(75, true, false, true), 0xC14B0001u);
}

}  // namespace
