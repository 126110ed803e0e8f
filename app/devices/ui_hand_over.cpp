#include "ui_hand_over.h"

#include <QMetaObject>
#include <QObject>

TUiHandOver::TUiHandOver() : context_(std::make_unique<QObject>()) {}

TUiHandOver::~TUiHandOver() = default;

void TUiHandOver::RunOnUiThread(const std::function<void()>& task) {
  uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    pending_ = &task;
    ticket = ++posted_;
  }
  // Notified outside the lock, so the woken thread does not block on it at once.
  changed_.notify_all();
  // Wakes the UI thread's event loop; a no-op if ServeUntil has run the task already.
  QMetaObject::invokeMethod(context_.get(), [this] { ServePending(); }, Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return served_ >= ticket; });
}

void TUiHandOver::Signal(const std::function<void()>& change) {
  std::lock_guard lock(mutex_);
  change();
  changed_.notify_all();
}

void TUiHandOver::ServePending() {
  const std::function<void()>* task = nullptr;
  {
    std::lock_guard lock(mutex_);
    task = std::exchange(pending_, nullptr);
  }
  if (!task) return;
  ++serving_;
  (*task)();
  --serving_;
  {
    std::lock_guard lock(mutex_);
    ++served_;
  }
  changed_.notify_all();
}

void TUiHandOver::ServeUntil(const std::function<bool()>& condition) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return condition() || pending_ != nullptr; });
      if (condition()) return;
    }
    ServePending();
  }
}
