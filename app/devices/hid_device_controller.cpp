/*
 * Owns a HID backend and hands out opened devices. CheckOut opens a device and starts a reader
 * thread for it, and CheckIn stops and joins that thread before the device is destroyed. Reader
 * threads post DeviceData to the controller's thread, with at most one queued at a time. Plug
 * changes come either from the backend's notification descriptor, which restarts a single-shot
 * settle timer, or from polling and comparing device paths; both emit DeviceChange.
 */
#include "hid_device_controller.h"

#include <algorithm>

namespace {
// CheckIn's join can wait up to about this long for a pending Read.
constexpr int kReadTimeoutMs = 100;  // how soon a reader notices CheckIn
constexpr std::size_t kMaxReport = 64;

std::vector<std::string> PathsOf(const std::vector<hid::DeviceInfo>& devices) {
  std::vector<std::string> paths;
  for (const hid::DeviceInfo& d : devices) paths.push_back(d.path);
  return paths;
}
}  // namespace

THidDeviceController::THidDeviceController(std::unique_ptr<hid::Backend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &THidDeviceController::DeviceChange);
  // A negative descriptor means the backend sends no change events.
  const int fd = backend_->ChangeNotificationFd();
  if (fd >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnSystemChange(); });
  } else {
    // No events: compare the device list now and then.
    lastPaths_ = PathsOf(backend_->Enumerate());
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
      std::vector<std::string> paths = PathsOf(backend_->Enumerate());
      if (paths == lastPaths_) return;
      lastPaths_ = std::move(paths);
      emit DeviceChange();
    });
    poll_.start();
  }
}

THidDeviceController::~THidDeviceController() {
  while (!held_.empty()) CheckIn(held_.back()->device.get());
}

void THidDeviceController::OnSystemChange() {
  // Restarting a running single-shot timer postpones it, so a burst of changes gives one
  // DeviceChange kSettleMs after the last.
  if (backend_->DrainChanges()) settle_.start();
}

hid::Device* THidDeviceController::CheckOut(const hid::DeviceInfo& info, hid::OpenError& error) {
  std::unique_ptr<hid::Device> device = backend_->Open(info, error);
  if (!device) return nullptr;
  auto held = std::make_unique<Held>();
  held->device = std::move(device);
  Held& h = *held;
  // h refers to the heap-held Held, which does not move when held_ grows.
  held->reader = std::thread([this, &h] { ReadLoop(h); });
  held_.push_back(std::move(held));
  return held_.back()->device.get();
}

bool THidDeviceController::CanOpen(const hid::DeviceInfo& info, hid::OpenError& error) {
  // The device opened for the test is released as soon as the call returns.
  return backend_->Open(info, error) != nullptr;
}

void THidDeviceController::CheckIn(hid::Device* device) {
  auto it = std::find_if(held_.begin(), held_.end(),
                         [device](const auto& h) { return h->device.get() == device; });
  // A device that is not held here is ignored.
  if (it == held_.end()) return;
  (*it)->stop = true;
  (*it)->reader.join();
  held_.erase(it);
}

bool THidDeviceController::IsPlugged(const hid::Device& device) const {
  const std::vector<hid::DeviceInfo> devices = backend_->Enumerate();
  return std::any_of(devices.begin(), devices.end(),
                     [&](const hid::DeviceInfo& d) { return d.path == device.Info().path; });
}

void THidDeviceController::ReadLoop(Held& held) {
  uint8_t report[kMaxReport];
  while (!held.stop) {
    const int got = held.device->Read(report, sizeof report, kReadTimeoutMs);
    // The thread ends, but its Held entry stays until CheckIn joins and removes it.
    if (got < 0) return;  // gone: the change notification releases it
    // One delivery at a time is enough: the handler only refreshes the controls.
    if (got > 0 && !dataQueued_.exchange(true)) {
      QMetaObject::invokeMethod(this, [this] {
        dataQueued_ = false;
        emit DeviceData();
      }, Qt::QueuedConnection);
    }
  }
}
