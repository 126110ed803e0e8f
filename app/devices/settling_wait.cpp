/*
 * Sleeps until kSettlingSpin before the deadline, spins through the rest, then dispatches window
 * events once when called on the UI thread.
 */
#include "settling_wait.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

void SettlingWait(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  // A wait of kSettlingSpin or less, such as 0 ms, skips the sleep and only spins.
  if (end - Clock::now() > kSettlingSpin) std::this_thread::sleep_until(end - kSettlingSpin);
  while (Clock::now() < end) {
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
