/*
 * Simulates a hidraw-style HID bus. Each plugged device is a list of interface entries given paths
 * of the form sim-usb-<bus number>:<interface number>, and a backend built on the bus enumerates,
 * opens and performs IO through those paths. Each plug, unplug or access change adds to an
 * eventfd, which the backend exposes so a poller can wake, drain it and re-enumerate. Opened
 * devices keep only the path and look up the interface on each call, so once their device is
 * unplugged their IO returns -1.
 */
#include "sim/simulated_hid_bus.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

SimulatedHidBus::SimulatedHidBus() : changeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SimulatedHidBus::~SimulatedHidBus() {
  if (changeFd_ >= 0) close(changeFd_);
}

int SimulatedHidBus::Plug(std::vector<Entry> interfaces) {
  int number = 0;
  {
    std::lock_guard lock(mutex_);
    // Bus numbers only grow, so a replugged device gets a new path and handles opened before the
    // unplug never reach it.
    number = nextBusNumber_++;
    for (Entry& e : interfaces) {
      e.info.path = "sim-usb-" + std::to_string(number) + ":" + std::to_string(e.info.interfaceNumber);
    }
    devices_.push_back({number, std::move(interfaces)});
  }
  const uint64_t one = 1;
  (void)!write(changeFd_, &one, sizeof one);
  return number;
}

void SimulatedHidBus::Unplug(int busNumber) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(devices_, [busNumber](const Plugged& p) { return p.busNumber == busNumber; });
  }
  const uint64_t one = 1;
  (void)!write(changeFd_, &one, sizeof one);
}

std::vector<hid::DeviceInfo> SimulatedHidBus::Enumerate() const {
  std::lock_guard lock(mutex_);
  std::vector<hid::DeviceInfo> infos;
  for (const Plugged& p : devices_)
    for (const Entry& e : p.interfaces) infos.push_back(e.info);
  return infos;
}

// Takes no lock itself; every caller here holds bus_.Lock() around it.
SimulatedHidInterface* SimulatedHidBus::Find(const std::string& path) const {
  for (const Plugged& p : devices_)
    for (const Entry& e : p.interfaces)
      if (e.info.path == path) return e.interface;
  return nullptr;
}

void SimulatedHidBus::SetAccessDenied(bool denied) {
  {
    std::lock_guard lock(mutex_);
    accessDenied_ = denied;
  }
  const uint64_t one = 1;
  (void)!write(changeFd_, &one, sizeof one);  // as udev changing a node's mode
}

bool SimulatedHidBus::DrainChanges() {
  uint64_t count = 0;
  // Reading an eventfd returns the summed count and resets it, so one drain covers any number of
  // changes. With nothing pending, the nonblocking read fails and this returns false.
  return read(changeFd_, &count, sizeof count) == sizeof count;
}

namespace {

// An open interface. Reads and writes reach the interface only while its device is plugged in;
// after an unplug they fail as a vanished hidraw node does.
class SimulatedDevice : public hid::Device {
 public:
  SimulatedDevice(SimulatedHidBus& bus, hid::DeviceInfo info) : bus_(bus), info_(std::move(info)) {}
  const hid::DeviceInfo& Info() const override { return info_; }
  int Write(const uint8_t* data, std::size_t length) override {
    std::lock_guard lock(bus_.Lock());
    SimulatedHidInterface* target = bus_.Find(info_.path);
    return target ? target->WriteReport(data, length) : -1;
  }
  int Read(uint8_t* data, std::size_t length, int timeoutMs) override {
    // The bus lock is released before the read, which may wait up to timeoutMs, so plugs and other
    // devices are not held up meanwhile.
    SimulatedHidInterface* target = nullptr;
    {
      std::lock_guard lock(bus_.Lock());
      target = bus_.Find(info_.path);
    }
    // Interfaces live as long as the bus's devices; an unplug makes the read end by itself.
    return target ? target->ReadReport(data, length, timeoutMs) : -1;
  }

 private:
  SimulatedHidBus& bus_;
  hid::DeviceInfo info_;
};

class SimulatedBackend : public hid::Backend {
 public:
  explicit SimulatedBackend(SimulatedHidBus& bus) : bus_(bus) {}
  std::vector<hid::DeviceInfo> Enumerate() override { return bus_.Enumerate(); }
  std::unique_ptr<hid::Device> Open(const hid::DeviceInfo& info, hid::OpenError& error) override {
    std::lock_guard lock(bus_.Lock());
    // A missing device is reported before access is checked, so an unplugged path never shows as
    // permission denied.
    if (bus_.Find(info.path) == nullptr) {
      error.message = "No such device";
      return nullptr;
    }
    if (bus_.AccessDenied()) {
      error.permissionDenied = true;
      error.message = "Permission denied";
      return nullptr;
    }
    return std::make_unique<SimulatedDevice>(bus_, info);
  }
  int ChangeNotificationFd() const override { return bus_.ChangeFd(); }
  bool DrainChanges() override { return bus_.DrainChanges(); }

 private:
  SimulatedHidBus& bus_;
};

}  // namespace

std::unique_ptr<hid::Backend> SimulatedHidBus::CreateBackend() {
  return std::make_unique<SimulatedBackend>(*this);
}
