#pragma once
// Hands tasks from the polling thread to the user-interface thread and lets the polling thread
// wait until they have run. The UI thread runs them from its event loop, ahead of the other
// events waiting there, or directly while it waits for the polling thread (ServeUntil), so
// neither thread can block the other.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>


class TUiHandOver {
 public:
  // Create on the UI thread: its event loop serves the hand-overs.
  TUiHandOver();
  ~TUiHandOver();

  // Polling thread: runs `task` on the UI thread and returns when it has run.
  void RunOnUiThread(const std::function<void()>& task);
  // Any thread: applies `change` under the hand-over's lock and wakes ServeUntil.
  void Signal(const std::function<void()>& change);
  // UI thread: serves hand-overs until `condition` (checked under the lock) holds.
  void ServeUntil(const std::function<bool()>& condition);
  // Any thread: a task waits to be served.
  bool Pending();
  // UI thread: true while a handed-over task runs.
  bool Serving() const { return serving_ > 0; }

 private:
  class ServeEvent;
  class Context;
  void ServePending();

  std::unique_ptr<Context> context_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* pending_ = nullptr;
  uint64_t posted_ = 0;
  uint64_t served_ = 0;
  int serving_ = 0;
};
