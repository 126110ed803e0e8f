// The hand-over from the polling thread is served ahead of the events already waiting on the
// UI thread (frames and paints of the live view), so a poll waits only for the work under way.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <mutex>
#include <thread>

#include "quadrel_test_support.h"
#include "ui_hand_over.h"

TEST(UiHandOver, ServedBeforeTheEventsAlreadyQueued) {
  EnsureApplication();
  TUiHandOver handOver;
  QObject receiver;
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](const char* what) {
    std::lock_guard lock(mutex);
    order.emplace_back(what);
  };
  // The UI thread is busy: three events are queued before the poll's hand-over arrives.
  for (int i = 0; i < 3; ++i)
    QMetaObject::invokeMethod(&receiver, [&] { note("queued"); }, Qt::QueuedConnection);
  std::atomic<bool> handedOver{false};
  std::thread poll([&] {
    handOver.RunOnUiThread([&] { note("poll"); });
    handedOver = true;
  });
  // The task is set, and its event posted right after; then the UI thread looks again.
  while (!handOver.Pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(PumpUntil([&] { return handedOver.load(); }));
  poll.join();
  QCoreApplication::processEvents();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order.front(), "poll");
}
