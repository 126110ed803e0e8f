#include "app/devices/key_hook_client.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <cstdlib>
#include <cstring>

#include "keyhook/scan_codes.h"

namespace {

QString SharedMemoryPath(const QString& name) { return QLatin1Char('/') + name; }

}  // namespace

std::uint32_t MakeKeyData(std::uint8_t scanCode, bool extended, bool wasDown, bool release) {
  return KeyHookKeyData(XScanCode{scanCode, extended}, wasDown, release);
}

TKeyHookClient::TKeyHookClient(QString libraryFolder, QString sharedMemoryName)
    : folder_(std::move(libraryFolder)), shmName_(std::move(sharedMemoryName)) {}

TKeyHookClient::~TKeyHookClient() {
  StopHook();
  if (Pt_Receiver) munmap(Pt_Receiver, sizeof(std::uint32_t));
  if (MemFile >= 0) {
    close(MemFile);
    shm_unlink(SharedMemoryPath(shmName_).toLocal8Bit().constData());
  }
  if (HandleDLL) dlclose(HandleDLL);
}

QString TKeyHookClient::LibraryPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kKeyHookLibraryName));
}

QString TKeyHookClient::LoadLibrary() {
  HandleDLL = dlopen(LibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  doHalt_ = HandleDLL == nullptr;
  if (doHalt_)
    return QString::fromUtf8("Can\u00B4t find %1\r\nPlease check installation!")
        .arg(QString::fromLatin1(kKeyHookLibraryName));
  return {};
}

QString TKeyHookClient::ResolveEntryPoints() {
  if (HandleDLL) {
    install_ = reinterpret_cast<HookEntry>(dlsym(HandleDLL, "InstallKeyHook"));
    deinstall_ = reinterpret_cast<HookEntry>(dlsym(HandleDLL, "DeinstallKeyHook"));
  }
  if (!install_ || !deinstall_) return QStringLiteral("Cannot find DLL entry point!");
  return {};
}

QString TKeyHookClient::CreateSharedMemory(std::uint32_t windowHandle) {
  const QString error = QStringLiteral("Error creating Memory mapped file!");
  const QByteArray path = SharedMemoryPath(shmName_).toLocal8Bit();
  MemFile = shm_open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (MemFile < 0) return error;
  void* view = MAP_FAILED;
  if (ftruncate(MemFile, sizeof(std::uint32_t)) == 0)
    view = mmap(nullptr, sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, MemFile, 0);
  if (view == MAP_FAILED) {
    close(MemFile);
    shm_unlink(path.constData());
    MemFile = -1;
    return error;
  }
  Pt_Receiver = static_cast<std::uint32_t*>(view);
  *Pt_Receiver = windowHandle;
  return {};
}

bool TKeyHookClient::Install() {
  systemHook_ = install_ && install_() != 0;
  return systemHook_;
}

void TKeyHookClient::StopHook() {
  if (auto* app = QCoreApplication::instance()) {
    if (messageFilter_) app->removeNativeEventFilter(messageFilter_.get());
    if (fallbackFilter_) app->removeEventFilter(fallbackFilter_.get());
  }
  messageFilter_.reset();
  fallbackFilter_.reset();
  // The hook thread lives in the library: stop it before the library goes.
  if (systemHook_ && deinstall_) deinstall_();
  systemHook_ = false;
}

KeyHookStartResult TKeyHookClient::StartUp(std::uint32_t windowHandle, KeyHandler handler) {
  KeyHookStartResult result;
  QString error = LoadLibrary();
  if (error.isEmpty()) error = ResolveEntryPoints();
  if (error.isEmpty()) error = CreateSharedMemory(windowHandle);
  if (!error.isEmpty()) {
    result.error = error;
    result.doHalt = doHalt_;
    return result;
  }
  result.ok = true;
  auto* app = QCoreApplication::instance();
  // The hook is asked in every case; without an X server or a window it declines.
  const std::uint32_t atom = Install() ? KeyHookMessageFilter::InternAtom() : 0;
  if (atom) {
    messageFilter_ = std::make_unique<KeyHookMessageFilter>(atom, handler);
    if (app) app->installNativeEventFilter(messageFilter_.get());
  } else {
    if (systemHook_) deinstall_();
    systemHook_ = false;
    fallbackFilter_ = std::make_unique<KeyHookFallbackFilter>(handler);
    if (app) app->installEventFilter(fallbackFilter_.get());
  }
  result.systemHook = systemHook_;
  return result;
}

KeyHookMessageFilter::KeyHookMessageFilter(std::uint32_t atom, KeyHandler handler)
    : atom_(atom), handler_(std::move(handler)) {}

bool KeyHookMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                             qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->type != atom_ || client->format != 32 || client->data.data32[0] != kKeyHookMessage)
    return false;
  if (handler_) handler_(client->data.data32[2]);
  return true;
}

std::uint32_t KeyHookMessageFilter::InternAtom() {
  if (!std::getenv("DISPLAY")) return 0;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::uint32_t atom = 0;
  if (!xcb_connection_has_error(connection)) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(std::strlen(kKeyHookAtomName)), kKeyHookAtomName);
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
      atom = reply->atom;
      std::free(reply);
    }
  }
  xcb_disconnect(connection);
  return atom;
}

bool KeyHookFallbackFilter::eventFilter(QObject* watched, QEvent* event) {
  // Key events reach the window first and then travel down to widgets: take them once, there.
  if (!watched->isWindowType()) return false;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const bool release = event->type() == QEvent::KeyRelease;
  // An automatic repeat's release is no real release: the key is still held.
  if (release && key->isAutoRepeat()) return false;
  PcScanCode scan = PcScanCodeForQtKey(key->key());
  if (key->modifiers() & Qt::KeypadModifier) scan = PcScanCodeForKeypadKey(key->key(), scan);
  if (handler_) handler_(MakeKeyData(scan.code, scan.extended, key->isAutoRepeat(), release));
  return false;
}
