/*
 * Models a dialog and its controls as plain objects holding text, enabled state, user data and
 * per-kind state: combo items and selection, trackbar range and position, and check state. A
 * dialog Window owns one child Window per control template, and each child keeps a pointer back to
 * it. handleMessage answers the control messages procedures send. userSelect, userClick,
 * userScroll and userClose act as a user would, then forward WM_COMMAND or WM_HSCROLL to the
 * dialog procedure. Every state change calls changed(), which notifies the listener set on the
 * dialog.
 */
#include "dialogs/window.h"

#include <algorithm>

namespace dialogs {

namespace {
const WCHAR* textArgument(LPARAM lParam) { return reinterpret_cast<const WCHAR*>(lParam); }
}  // namespace

Window::Window(Window* dialog, const ControlTemplate& control)
    : parent_(dialog), control_(&control), id_(control.id), kind_(control.kind), style_(control.style),
      text_(control.text) {}

Window::Window(const DialogTemplate& dialog, HWND owner, DLGPROC procedure)
    : owner_(owner), dialog_(&dialog), procedure_(procedure), id_(dialog.id), style_(dialog.style), text_(dialog.title) {
  // Each child stores this pointer as its parent, so the dialog Window has to stay at one address
  // while its controls are used.
  for (const ControlTemplate& c : dialog.controls) controls_.push_back(std::make_unique<Window>(this, c));
}

// This is a linear search in template order: with duplicate ids the first control wins, and an
// unknown id gives nullptr.
Window* Window::control(int id) const {
  for (const auto& c : controls_)
    if (c->id() == id) return c.get();
  return nullptr;
}

void Window::setChangeListener(std::function<void(Window&)> listener) { listener_ = std::move(listener); }

void Window::changed() {
  // Controls report to their dialog's listener, passing themselves, so one listener sees every
  // change in the dialog.
  Window* dialog = isDialog() ? this : parent_;
  if (dialog->listener_) dialog->listener_(*this);
}

void Window::setText(WideString text) {
  text_ = std::move(text);
  changed();
}

void Window::setEnabled(bool enabled) {
  enabled_ = enabled;
  changed();
}

LONG_PTR Window::setUserData(LONG_PTR value) {
  LONG_PTR old = userData_;
  userData_ = value;
  return old;
}

void Window::end(INT_PTR code) {
  ended_ = true;
  endCode_ = code;
  changed();
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      setText(lParam ? WideString(textArgument(lParam)) : WideString());
      return 1;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    default:
      break;
  }
  if (kind_ == ControlKind::DropDownList) {
    switch (message) {
      case CB_ADDSTRING: {
        if (!lParam) return CB_ERR;
        WideString item(textArgument(lParam));
        auto at = items_.end();
        // With CBS_SORT, the item goes after any equal items, so duplicates keep insertion order.
        // For example, adding "b" to {"a", "c"} returns 1. Without CBS_SORT the item is appended.
        if (style_ & CBS_SORT) at = std::upper_bound(items_.begin(), items_.end(), item);
        auto index = at - items_.begin();
        items_.insert(at, std::move(item));
        changed();
        return index;
      }
      case CB_GETCOUNT: return static_cast<LRESULT>(items_.size());
      case CB_GETCURSEL: return selection_;
      case CB_RESETCONTENT:
        items_.clear();
        selection_ = -1;
        changed();
        return 0;
      case CB_SETCURSEL: {
        // wParam is unsigned, so passing -1 wraps to a huge value; that takes the invalid branch,
        // which clears the selection to -1.
        bool valid = wParam < items_.size();
        selection_ = valid ? static_cast<int>(wParam) : -1;
        changed();
        return valid ? selection_ : CB_ERR;
      }
      default: return 0;
    }
  }
  if (kind_ == ControlKind::Trackbar) {
    switch (message) {
      case TBM_GETPOS: return position_;
      case TBM_GETRANGEMIN: return rangeMin_;
      case TBM_GETRANGEMAX: return rangeMax_;
      case TBM_SETRANGEMIN:
        rangeMin_ = static_cast<int>(lParam);
        position_ = std::max(position_, rangeMin_);
        changed();
        return 0;
      case TBM_SETRANGEMAX:
        rangeMax_ = static_cast<int>(lParam);
        // The position is capped by the larger bound, so an inverted range collapses to its
        // minimum. With min 10, max 5 and position 20, the position becomes 10.
        position_ = std::min(position_, std::max(rangeMax_, rangeMin_));
        changed();
        return 0;
      case TBM_SETPOS:
        // For example, with range 0..100, a request of 150 stores 100 and a request of -5 stores
        // 0.
        position_ = std::clamp(static_cast<int>(lParam), rangeMin_, std::max(rangeMin_, rangeMax_));
        changed();
        return 0;
      default: return 0;
    }
  }
  if (kind_ == ControlKind::AutoCheckBox) {
    switch (message) {
      case BM_GETCHECK: return checked_ ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        // Any value other than BST_CHECKED, including BST_INDETERMINATE, clears the box.
        checked_ = wParam == BST_CHECKED;
        changed();
        return 0;
      default: return 0;
    }
  }
  return 0;
}

INT_PTR Window::sendToProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
  // A control forwards to its dialog's procedure, which always receives the dialog, not the
  // control, as its HWND.
  Window* dialog = isDialog() ? this : parent_;
  if (!dialog->procedure_) return 0;
  return dialog->procedure_(dialog, message, wParam, lParam);
}

bool Window::userSelect(int controlId, int index) {
  Window* c = control(controlId);
  if (!c || !c->enabled_ || c->kind_ != ControlKind::DropDownList) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= c->items_.size()) return false;
  c->selection_ = index;
  c->changed();
  // The selection is stored and the listener told before CBN_SELCHANGE is sent, so the procedure
  // reads the new selection.
  sendToProcedure(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(controlId), CBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
  return true;
}

bool Window::userClick(int controlId) {
  Window* c = control(controlId);
  if (!c || !c->enabled_) return false;
  switch (c->kind_) {
    // An auto check box toggles before BN_CLICKED is sent, and push buttons only notify. Other
    // kinds reject the click and send nothing.
    case ControlKind::AutoCheckBox:
      c->checked_ = !c->checked_;
      c->changed();
      break;
    case ControlKind::PushButton:
    case ControlKind::DefaultButton:
      break;
    default:
      return false;
  }
  sendToProcedure(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(controlId), BN_CLICKED), reinterpret_cast<LPARAM>(c));
  return true;
}

bool Window::userScroll(int controlId, int position) {
  Window* c = control(controlId);
  if (!c || !c->enabled_ || c->kind_ != ControlKind::Trackbar) return false;
  c->position_ = std::clamp(position, c->rangeMin_, std::max(c->rangeMin_, c->rangeMax_));
  c->changed();
  auto handle = reinterpret_cast<LPARAM>(c);
  // The procedure gets two notifications: first the final thumb position in the high word, then
  // TB_ENDTRACK.
  sendToProcedure(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, static_cast<unsigned>(c->position_)), handle);
  sendToProcedure(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), handle);
  return true;
}

void Window::userClose() {
  // Closing behaves like pressing Cancel. lParam is the IDCANCEL control, or null if the template
  // has none, and the procedure decides whether to end.
  sendToProcedure(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control(IDCANCEL)));
}

}  // namespace dialogs
