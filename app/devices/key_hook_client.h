#pragma once
// The program's side of the system-wide key hook. It loads the key-hook library "TALMERIC_KH.so"
// from the program's folder, resolves its two entry points, creates the shared memory
// "TALMERIC_KeyHook" holding the main window's X window id and installs the hook; the library
// then sends every key press, repeat and release as client message 0x2A04 to that window.
// KeyHookMessageFilter turns those messages into calls of the key handler. Where no hook can run
// (no X server, Wayland, headless), KeyHookFallbackFilter feeds the program's own key events
// through the same handler while one of its windows has the focus.
//
// Key data, as the handler receives it: bits 0-15 repeat count, 16-23 the PC scan code,
// bit 24 extended key, bit 30 key was down before, bit 31 release.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

inline constexpr std::uint32_t kKeyHookMessage = 0x2A04;
inline constexpr const char* kKeyHookLibraryName = "TALMERIC_KH.so";
inline constexpr const char* kKeyHookSharedMemoryName = "TALMERIC_KeyHook";
// The X atom that marks the library's client messages (the message number travels in data[0]).
inline constexpr const char* kKeyHookAtomName = "TALMERIC_KEYHOOK_MESSAGE";

using KeyHandler = std::function<void(std::uint32_t keyData)>;

inline constexpr std::uint8_t KeyScanCode(std::uint32_t keyData) {
  return static_cast<std::uint8_t>((keyData >> 16) & 0xFF);
}
inline constexpr bool KeyIsRelease(std::uint32_t keyData) { return (keyData & 0x80000000u) != 0; }
inline constexpr bool KeyIsRepeat(std::uint32_t keyData) {
  return !KeyIsRelease(keyData) && (keyData & 0x40000000u) != 0;
}
std::uint32_t MakeKeyData(std::uint8_t scanCode, bool extended, bool wasDown, bool release);

// Outcome of the start-up steps. On failure `error` holds the text to show the user, and the
// remaining start-up steps are to be skipped; `doHalt` is set when the library itself is missing.
struct KeyHookStartResult {
  bool ok = false;
  bool doHalt = false;
  QString error;
  bool systemHook = false;  // the library hooks the X server; false: the fallback filter runs
};

class TKeyHookClient {
 public:
  // `libraryFolder`: where "TALMERIC_KH.so" lies (the program's folder).
  explicit TKeyHookClient(QString libraryFolder,
                          QString sharedMemoryName = QString::fromLatin1(kKeyHookSharedMemoryName));
  ~TKeyHookClient();
  TKeyHookClient(const TKeyHookClient&) = delete;
  TKeyHookClient& operator=(const TKeyHookClient&) = delete;

  // Steps of the first showing, in order; each returns the error text, empty on success.
  QString LoadLibrary();          // "Can´t find TALMERIC_KH.so\r\nPlease check installation!"
  QString ResolveEntryPoints();   // "Cannot find DLL entry point!"
  QString CreateSharedMemory(std::uint32_t windowHandle);  // "Error creating Memory mapped file!"
  // Calls InstallKeyHook; true when the library hooks the X server.
  bool Install();

  // All four steps. `windowHandle` is the main window's X window id; pass 0 when the program's
  // windows are not X11 windows (the hook then stays idle and the fallback filter is used).
  // Installs the message filter or the fallback filter into the running application, both
  // calling `handler`.
  KeyHookStartResult StartUp(std::uint32_t windowHandle, KeyHandler handler);

  bool DoHalt() const { return doHalt_; }
  bool SystemHookActive() const { return systemHook_; }
  QString LibraryPath() const;

  using HookEntry = int (*)();
  HookEntry InstallKeyHook() const { return install_; }
  HookEntry DeinstallKeyHook() const { return deinstall_; }

 private:
  void StopHook();

  QString folder_;
  QString shmName_;
  void* HandleDLL = nullptr;
  HookEntry install_ = nullptr;
  HookEntry deinstall_ = nullptr;
  int MemFile = -1;
  std::uint32_t* Pt_Receiver = nullptr;
  bool doHalt_ = false;
  bool systemHook_ = false;
  std::unique_ptr<QAbstractNativeEventFilter> messageFilter_;
  std::unique_ptr<QObject> fallbackFilter_;
};

// Native event filter for the key hook's client messages on the xcb platform.
class KeyHookMessageFilter : public QAbstractNativeEventFilter {
 public:
  // `atom`: the X atom of kKeyHookAtomName on the program's X server.
  KeyHookMessageFilter(std::uint32_t atom, KeyHandler handler);
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // Interns kKeyHookAtomName on the X server of $DISPLAY; 0 when there is none.
  static std::uint32_t InternAtom();

 private:
  std::uint32_t atom_;
  KeyHandler handler_;
};

// Application event filter: every key event that reaches one of the program's windows becomes
// key data with the scan code a PC keyboard sends for that key.
class KeyHookFallbackFilter : public QObject {
 public:
  explicit KeyHookFallbackFilter(KeyHandler handler) : handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyHandler handler_;
};

// PC scan code (and whether it is an extended key) of a Qt key; 0 for keys without one.
struct PcScanCode {
  std::uint8_t code = 0;
  bool extended = false;
};
PcScanCode PcScanCodeForQtKey(int qtKey);
// The same for a key of the numeric keypad (Qt reports those with the keypad modifier).
PcScanCode PcScanCodeForKeypadKey(int qtKey, PcScanCode mainBlock);
