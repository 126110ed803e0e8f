#pragma once
// A driver without a screen: each modal dialog plays the next queued script of user acts, then
// closes like the close box (Cancel) if the script left it open. Message boxes are recorded and
// answered with OK. Tests read back what was shown.
#include "com/wide_string.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_driver.h"

namespace dialogs {

class HeadlessDriver final : public DialogDriver {
 public:
  struct Action {
    enum class Kind { Select, Click, Scroll, Close, Inspect } kind = Kind::Close;
    int controlId = 0;
    int value = 0;
    std::function<void(Window& dialog)> inspect;
  };
  static Action select(int controlId, int index) { return {Action::Kind::Select, controlId, index, {}}; }
  static Action click(int controlId) { return {Action::Kind::Click, controlId, 0, {}}; }
  static Action scroll(int controlId, int position) { return {Action::Kind::Scroll, controlId, position, {}}; }
  static Action close() { return {Action::Kind::Close, 0, 0, {}}; }
  static Action inspect(std::function<void(Window& dialog)> look) {
    return {Action::Kind::Inspect, 0, 0, std::move(look)};
  }

  struct ShownMessage {
    WideString text;
    WideString caption;
    UINT type = 0;
  };
  struct FinishedDialog {
    int templateId = 0;
    INT_PTR endCode = 0;
    bool closedByDriver = false;  // the script did not end it
    std::vector<bool> actionsTaken;  // per scripted act: did the control take it
  };

  explicit HeadlessDriver(int screenBitsPerPixel = 32) : screenBits_(screenBitsPerPixel) {}

  // Queues the acts for the next dialog that opens.
  void queueScript(std::vector<Action> actions) { scripts_.push_back(std::move(actions)); }

  const std::vector<ShownMessage>& messages() const { return messages_; }
  const std::vector<FinishedDialog>& dialogs() const { return finished_; }
  void setScreenBitsPerPixel(int bits) { screenBits_ = bits; }

  void runModal(Window& dialog) override;
  int messageBox(HWND owner, WideStringView text, WideStringView caption, UINT type) override;
  int screenBitsPerPixel() const override { return screenBits_; }

 private:
  std::deque<std::vector<Action>> scripts_;
  std::vector<ShownMessage> messages_;
  std::vector<FinishedDialog> finished_;
  int screenBits_;
};

// Installs a driver for the lifetime of a scope and restores the previous one afterwards.
class ScopedDialogDriver {
 public:
  explicit ScopedDialogDriver(DialogDriver& driver) : previous_(dialogDriver()) { setDialogDriver(&driver); }
  ~ScopedDialogDriver() { setDialogDriver(previous_); }
  ScopedDialogDriver(const ScopedDialogDriver&) = delete;
  ScopedDialogDriver& operator=(const ScopedDialogDriver&) = delete;

 private:
  DialogDriver* previous_;
};

}  // namespace dialogs
