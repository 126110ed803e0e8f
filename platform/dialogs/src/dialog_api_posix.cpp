/*
 * Runs Win32-style dialog calls on in-process Window objects and an installed DialogDriver rather
 * than on system windows. DialogBoxIndirectParam builds a Window from the template, pushes it onto
 * a per-thread stack, and sends WM_INITDIALOG. Unless the procedure has already ended the dialog,
 * it then lets the driver run the modal loop. The item, text, enable and user-data calls treat an
 * HWND as a Window pointer and forward to its methods, answering a null handle with 0, false or
 * nullptr. Message boxes and screen depth go to the driver, and GetDC hands out a single screen
 * context.
 */
#include "dialogs/dialog_api.h"

#include <atomic>
#include <string>
#include <vector>

#include "dialogs/dialog_driver.h"

namespace dialogs {

namespace {
// The driver is shared process-wide and atomic, so it can be installed on one thread and read on
// dialog threads. With none installed, dialogs return -1 and message boxes return 0.
std::atomic<DialogDriver*> installedDriver{nullptr};
// Modal dialogs open on this thread, innermost last: the active window is the last one.
thread_local std::vector<Window*> openDialogs;
// GetDC(nullptr) answers this one screen context.
struct ScreenContext {
} screenContext;
}  // namespace

void setDialogDriver(DialogDriver* driver) { installedDriver.store(driver); }
DialogDriver* dialogDriver() { return installedDriver.load(); }

}  // namespace dialogs

using dialogs::Window;

INT_PTR DialogBoxIndirectParam(const dialogs::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM initParam) {
  dialogs::DialogDriver* driver = dialogs::dialogDriver();
  // Without a driver or procedure, nothing is created and -1 comes back, the same value as a
  // dialog that never ended.
  if (!driver || !procedure) return -1;
  Window window(dialog, owner, procedure);
  // The stack holds the address of a local, so the pop below has to happen before this function
  // returns. Until then, GetActiveWindow reports this dialog.
  dialogs::openDialogs.push_back(&window);
  window.sendToProcedure(WM_INITDIALOG, 0, initParam);
  // If the procedure calls EndDialog while handling WM_INITDIALOG, the modal run is skipped and
  // that code is returned.
  if (!window.ended()) driver->runModal(window);
  dialogs::openDialogs.pop_back();
  return window.ended() ? window.endCode() : -1;
}

bool EndDialog(HWND dialog, INT_PTR result) {
  if (!dialog || !dialog->isDialog()) return false;
  dialog->end(result);
  return true;
}

HWND GetDlgItem(HWND dialog, int id) { return dialog ? dialog->control(id) : nullptr; }

int GetDlgCtrlID(HWND control) { return control && !control->isDialog() ? control->id() : 0; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window ? window->handleMessage(message, wParam, lParam) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

bool SetDlgItemText(HWND dialog, int id, const WCHAR* text) {
  Window* c = GetDlgItem(dialog, id);
  if (!c) return false;
  c->setText(text ? WideString(text) : WideString());
  return true;
}

bool SetDlgItemInt(HWND dialog, int id, UINT value, bool isSigned) {
  // When isSigned is set, the bits are read as int, so 4294967295 prints as "-1". The byte-by-byte
  // widening below works because to_string yields only ASCII digits and a minus sign.
  std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, WideString(digits.begin(), digits.end()).c_str());
}

bool EnableWindow(HWND window, bool enable) {
  if (!window) return false;
  // The result is the previous disabled state, not the new one: disabling an enabled window
  // returns false.
  bool wasDisabled = !window->enabled();
  window->setEnabled(enable);
  return wasDisabled;
}

bool IsWindowEnabled(HWND window) { return window && window->enabled(); }

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  // Only GWLP_USERDATA is stored; any other index writes nothing and reads 0.
  if (!window || index != GWLP_USERDATA) return 0;
  return window->setUserData(value);
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
  if (!window || index != GWLP_USERDATA) return 0;
  return window->userData();
}

HWND GetActiveWindow() { return dialogs::openDialogs.empty() ? nullptr : dialogs::openDialogs.back(); }

int MessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  dialogs::DialogDriver* driver = dialogs::dialogDriver();
  if (!driver) return 0;
  return driver->messageBox(owner, text ? text : TEXT(""), caption ? caption : TEXT("Error"), type);
}

// Only the screen, asked for with a null window, has a context; a real window handle gets nullptr.
HDC GetDC(HWND window) { return window ? nullptr : reinterpret_cast<HDC>(&dialogs::screenContext); }

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  // Only BITSPIXEL on the screen context is answered; with no driver installed, 32 is reported.
  if (dc != reinterpret_cast<HDC>(&dialogs::screenContext) || index != BITSPIXEL) return 0;
  dialogs::DialogDriver* driver = dialogs::dialogDriver();
  return driver ? driver->screenBitsPerPixel() : 32;
}
