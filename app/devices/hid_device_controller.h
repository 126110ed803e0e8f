#pragma once
// The HID device controller of the main window (its HIDCTL): lists the HID devices of the
// chosen backend, checks devices out and in, and tells the user-interface thread when devices
// come or go (HidCtlDeviceChange) and when a checked-out device sent an input report
// (HidCtlDeviceData). Plug-in and removal are followed at any time.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "hid/hid_layer.h"

class THidDeviceController : public QObject {
  Q_OBJECT
 public:
  // Device changes are delivered this long after the last system event, so that udev has
  // given a new node its permissions by then.
  static constexpr int kSettleMs = 150;
  // Without change events from the backend, the device list is compared this often.
  static constexpr int kPollMs = 1000;

  explicit THidDeviceController(std::unique_ptr<hid::Backend> backend, QObject* parent = nullptr);
  ~THidDeviceController() override;

  std::vector<hid::DeviceInfo> Devices() const { return backend_->Enumerate(); }
  // Opens `info` and starts reading its input reports; null with `error` filled on failure.
  // The controller owns the device until CheckIn.
  hid::Device* CheckOut(const hid::DeviceInfo& info, hid::OpenError& error);
  void CheckIn(hid::Device* device);
  // Whether `info` opens, without keeping it (for a device another library talks to).
  bool CanOpen(const hid::DeviceInfo& info, hid::OpenError& error);
  bool IsPlugged(const hid::Device& device) const;

 signals:
  void DeviceChange();
  void DeviceData();

 private:
  struct Held {
    std::unique_ptr<hid::Device> device;
    std::thread reader;
    std::atomic<bool> stop{false};
  };
  void OnSystemChange();
  void ReadLoop(Held& held);

  std::unique_ptr<hid::Backend> backend_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer settle_;
  QTimer poll_;
  std::vector<std::string> lastPaths_;
  std::vector<std::unique_ptr<Held>> held_;
  std::atomic<bool> dataQueued_{false};
};
