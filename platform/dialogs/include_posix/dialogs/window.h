#pragma once
// The runtime's windows: a modal dialog and its controls with the state each kind keeps. A driver
// shows this state and turns the user's acts into the messages a real control would send.
#include "com/wide_string.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_template.h"

namespace dialogs {

class Window {
 public:
  // A control of `dialog`, created from its template.
  Window(Window* dialog, const ControlTemplate& control);
  // The dialog window itself.
  Window(const DialogTemplate& dialog, HWND owner, DLGPROC procedure);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool isDialog() const { return parent_ == nullptr; }
  int id() const { return id_; }
  ControlKind kind() const { return kind_; }
  std::uint32_t style() const { return style_; }
  const WideString& text() const { return text_; }
  bool enabled() const { return enabled_; }
  const ControlTemplate* controlTemplate() const { return control_; }
  const DialogTemplate* dialogTemplate() const { return dialog_; }
  Window* parent() const { return parent_; }
  HWND owner() const { return owner_; }

  // Drop-down list state.
  const std::vector<WideString>& items() const { return items_; }
  int selection() const { return selection_; }
  // Trackbar state.
  int rangeMin() const { return rangeMin_; }
  int rangeMax() const { return rangeMax_; }
  int position() const { return position_; }
  // Check box state.
  bool checked() const { return checked_; }

  // Dialog only.
  const std::vector<std::unique_ptr<Window>>& controls() const { return controls_; }
  Window* control(int id) const;
  bool ended() const { return ended_; }
  INT_PTR endCode() const { return endCode_; }

  // Messages from the program, as SendMessage delivers them to a control.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void setText(WideString text);
  void setEnabled(bool enabled);
  LONG_PTR setUserData(LONG_PTR value);
  LONG_PTR userData() const { return userData_; }
  void end(INT_PTR code);

  // Sends a message to the dialog procedure.
  INT_PTR sendToProcedure(UINT message, WPARAM wParam, LPARAM lParam);

  // The user's acts on a control of this dialog. Each changes the control as the real one does
  // and sends the dialog procedure the notification; a disabled control ignores them. They return
  // false when the control is missing, disabled or of another kind.
  bool userSelect(int controlId, int index);
  bool userClick(int controlId);
  bool userScroll(int controlId, int position);
  // The close box or Escape: a Cancel command, as a real dialog receives it.
  void userClose();

  // Called after any change of a control's state or of the dialog's end, for a renderer to follow.
  void setChangeListener(std::function<void(Window&)> listener);

 private:
  void changed();

  Window* parent_ = nullptr;
  HWND owner_ = nullptr;
  const ControlTemplate* control_ = nullptr;
  const DialogTemplate* dialog_ = nullptr;
  DLGPROC procedure_ = nullptr;
  int id_ = 0;
  ControlKind kind_ = ControlKind::Static;
  std::uint32_t style_ = 0;
  WideString text_;
  bool enabled_ = true;
  LONG_PTR userData_ = 0;
  std::vector<WideString> items_;
  int selection_ = -1;
  int rangeMin_ = 0, rangeMax_ = 100, position_ = 0;
  bool checked_ = false;
  std::vector<std::unique_ptr<Window>> controls_;
  bool ended_ = false;
  INT_PTR endCode_ = 0;
  std::function<void(Window&)> listener_;
};

}  // namespace dialogs
