#pragma once
// Puts the runtime's dialogs on screen with Qt Widgets: one QDialog per modal run, laid out from
// the template in dialog units of the template's font, kept in step with the control state, and
// turning clicks, selections and slider moves into the messages the dialog procedure expects.
// Needs a QApplication.
#include <functional>

#include "dialogs/dialog_driver.h"

class QDialog;
class QMessageBox;

namespace dialogs {

class QtDialogDriver final : public DialogDriver {
 public:
  // Called once each dialog is on screen (e.g. to take a screenshot or to close it from a script).
  void setShownHook(std::function<void(QDialog& shown, Window& dialog)> hook) { shownHook_ = std::move(hook); }
  // Likewise for each message box.
  void setMessageShownHook(std::function<void(QMessageBox& shown)> hook) { messageHook_ = std::move(hook); }

  void runModal(Window& dialog) override;
  int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override;
  int screenBitsPerPixel() const override;

 private:
  std::function<void(QDialog&, Window&)> shownHook_;
  std::function<void(QMessageBox&)> messageHook_;
};

}  // namespace dialogs
