#pragma once
// What shows dialogs to someone: the headless driver of the tests or the Qt renderer. The host
// installs one; the runtime hands it every modal dialog and message box.
#include "com/wide_string.h"
#include <string_view>

#include "dialogs/window.h"

namespace dialogs {

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  // Runs the dialog until its procedure ends it (Window::ended).
  virtual void runModal(Window& dialog) = 0;
  // Shows a message box and returns the button pressed (IDOK, ...).
  virtual int messageBox(HWND owner, WideStringView text, WideStringView caption, UINT type) = 0;
  // Colour depth of the screen, in bits per pixel.
  virtual int screenBitsPerPixel() const = 0;
};

// The process-wide driver (like the window system, there is one per process); null uninstalls.
void setDialogDriver(DialogDriver* driver);
DialogDriver* dialogDriver();

}  // namespace dialogs
