/*
 * Plays queued scripts of simulated user actions against modal dialogs, taking one script per
 * runModal call in queue order. For each dialog it records the template id, which actions took
 * effect, the end code, and whether the driver had to close it. Message boxes are logged and
 * answered with IDOK.
 */
#include "dialogs/headless_driver.h"

namespace dialogs {

void HeadlessDriver::runModal(Window& dialog) {
  FinishedDialog record;
  record.templateId = dialog.id();
  std::vector<Action> script;
  // With no script queued, the dialog gets an empty one and is closed straight away below.
  if (!scripts_.empty()) {
    script = std::move(scripts_.front());
    scripts_.pop_front();
  }
  for (const Action& action : script) {
    if (dialog.ended()) break;
    // Close and Inspect actions always count as taken.
    bool taken = true;
    switch (action.kind) {
      case Action::Kind::Select: taken = dialog.userSelect(action.controlId, action.value); break;
      case Action::Kind::Click: taken = dialog.userClick(action.controlId); break;
      case Action::Kind::Scroll: taken = dialog.userScroll(action.controlId, action.value); break;
      case Action::Kind::Close: dialog.userClose(); break;
      case Action::Kind::Inspect: action.inspect(dialog); break;
    }
    record.actionsTaken.push_back(taken);
  }
  if (!dialog.ended()) {
    record.closedByDriver = true;
    dialog.userClose();
    // A procedure that ignores Cancel would keep a real dialog open forever; here it must end.
    if (!dialog.ended()) dialog.end(IDCANCEL);
  }
  record.endCode = dialog.endCode();
  finished_.push_back(std::move(record));
}

int HeadlessDriver::messageBox(HWND, WideStringView text, WideStringView caption, UINT type) {
  messages_.push_back({WideString(text), WideString(caption), type});
  return IDOK;
}

}  // namespace dialogs
