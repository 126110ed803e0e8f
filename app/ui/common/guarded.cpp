#include "app/ui/common/guarded.h"

QString ErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    if (!text.isEmpty()) return text;
  } catch (...) {
  }
  return QStringLiteral("An unexpected error occurred.");
}

void ShowCaughtError(UserPrompts& prompts) noexcept {
  try {
    prompts.ShowError(ErrorMessage(std::current_exception()));
  } catch (...) {
    // The error box itself failed; there is nobody left to tell, and the program goes on.
  }
}
