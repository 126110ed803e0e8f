#pragma once
// The simulated machine's HID devices, as the program's HID layer sees them through the backend
// this bus creates: each plugged USB device shows one entry per HID interface. Plugging and
// unplugging make the backend's change descriptor readable, as a hotplug event does.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/hid_layer.h"

// One HID interface of a simulated USB device.
class SimulatedHidInterface {
 public:
  virtual ~SimulatedHidInterface() = default;
  virtual int WriteReport(const uint8_t* data, std::size_t length) = 0;
  virtual int ReadReport(uint8_t* data, std::size_t length, int timeoutMs) = 0;
};

class SimulatedHidBus {
 public:
  SimulatedHidBus();
  ~SimulatedHidBus();
  SimulatedHidBus(const SimulatedHidBus&) = delete;
  SimulatedHidBus& operator=(const SimulatedHidBus&) = delete;

  struct Entry {
    hid::DeviceInfo info;  // the path is given by the bus
    SimulatedHidInterface* interface;
  };
  // Plugs a device with its interfaces; returns its bus number (part of every path).
  int Plug(std::vector<Entry> interfaces);
  void Unplug(int busNumber);

  // The backend the program's HID layer uses; it must not outlive the bus.
  std::unique_ptr<hid::Backend> CreateBackend();

  std::vector<hid::DeviceInfo> Enumerate() const;
  // The interface behind `path`, null once its device is unplugged. Call under Lock().
  SimulatedHidInterface* Find(const std::string& path) const;
  std::mutex& Lock() const { return mutex_; }
  // Devices stay listed but refuse to open, as hidraw nodes without the udev rule do for a
  // normal user.
  void SetAccessDenied(bool denied);
  bool AccessDenied() const { return accessDenied_; }
  int ChangeFd() const { return changeFd_; }
  bool DrainChanges();

 private:
  struct Plugged {
    int busNumber;
    std::vector<Entry> interfaces;
  };
  mutable std::mutex mutex_;
  std::vector<Plugged> devices_;
  int nextBusNumber_ = 1;
  int changeFd_ = -1;
  bool accessDenied_ = false;
};
