#include "ui_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

const QEvent::Type kServeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// The hand-over's posted event and the object on the UI thread that serves it.
class TUiHandOver::ServeEvent : public QEvent {
 public:
  ServeEvent() : QEvent(kServeEvent) {}
};

class TUiHandOver::Context : public QObject {
 public:
  explicit Context(TUiHandOver& owner) : owner_(owner) {}
  bool event(QEvent* e) override {
    if (e->type() != kServeEvent) return QObject::event(e);
    owner_.ServePending();
    return true;
  }

 private:
  TUiHandOver& owner_;
};

TUiHandOver::TUiHandOver() : context_(std::make_unique<Context>(*this)) {}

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
  // Wakes the UI thread's event loop ahead of the events already queued there (frames, paints),
  // so the poll waits only for what the UI thread is doing at this moment; a no-op if
  // ServeUntil has run the task already.
  QCoreApplication::postEvent(context_.get(), new ServeEvent, Qt::HighEventPriority);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return served_ >= ticket; });
}

void TUiHandOver::Signal(const std::function<void()>& change) {
  std::lock_guard lock(mutex_);
  change();
  changed_.notify_all();
}

bool TUiHandOver::Pending() {
  std::lock_guard lock(mutex_);
  return pending_ != nullptr;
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
