#pragma once
// Shared pieces of the encoder tests: a Qt application for the UI thread, a pump that serves
// the polling thread's hand-overs until a condition holds, and a recorder of deliveries.
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <vector>

#include "sim/simulated_legacy_driver.h"
#include "sim/traffic_log.h"
#include "xusb_quadrel.h"

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "xylomet-tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

// Runs the UI thread's event loop until `done` holds; false after a generous limit, which only
// a hung or broken component reaches.
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

struct Delivery {
  int32_t value;
  bool triggered;
  bool valid;
};

// Records every delivery and, when given a box's traffic log, the bus traffic that led to it
// (taken while the polling thread waits for the delivery, so one chunk per event).
struct DeliveryRecorder {
  std::vector<Delivery> deliveries;
  TrafficLog* traffic = nullptr;
  std::vector<std::vector<TrafficEntry>> chunks;
  void Attach(TXUSBQuadrel& quadrel) {
    quadrel.SetOnInData([this](TXUSBQuadrel*, int32_t v, bool t, bool ok) {
      deliveries.push_back({v, t, ok});
      if (traffic) chunks.push_back(traffic->Take());
    });
  }
  // Waits for `count` further deliveries and returns the last.
  Delivery Next(int count = 1) {
    const std::size_t target = deliveries.size() + count;
    PumpUntil([&] { return deliveries.size() >= target; });
    return deliveries.empty() ? Delivery{0, false, false} : deliveries.back();
  }
};

inline TQuadrelEnvironment SimulatedEnvironment(LegacyUsbDriver& legacy) {
  return {XYLOMET_SIM_IO_DIR, &legacy};
}
