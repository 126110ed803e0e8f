/*
 * Keeps one process-wide registry of simulated USB devices: any number of IoWarrior devices, each
 * under an id given out when it is plugged in, and at most one legacy Quadrel box. Devices add and
 * remove themselves through PlugIn and Unplug. Callers list the ids and reach a device only inside
 * WithIoWarrior or WithLegacyBox, which run their callback under the bus lock, so an Unplug waits
 * until that callback returns.
 */
#include "sim/usb_bus.h"

#include <algorithm>

#include "sim/quadrel_boxes.h"

SimulatedUsbBus& SimulatedUsbBus::Instance() {
  static SimulatedUsbBus bus;
  return bus;
}

void SimulatedUsbBus::Plug(SimulatedIoWarrior* device) {
  std::lock_guard lock(mutex_);
  // Ids only grow, so a device plugged in again gets a new id and its old id is no longer found.
  ioWarriors_.push_back({nextId_++, device});
}

void SimulatedUsbBus::Unplug(SimulatedIoWarrior* device) {
  std::lock_guard lock(mutex_);
  std::erase_if(ioWarriors_, [device](const Slot& s) { return s.device == device; });
}

void SimulatedUsbBus::PlugLegacy(SimulatedLegacyQuadrelBox* box) {
  std::lock_guard lock(mutex_);
  legacy_ = box;
}

void SimulatedUsbBus::UnplugLegacy(SimulatedLegacyQuadrelBox* box) {
  std::lock_guard lock(mutex_);
  // Only the box now plugged is cleared, so a late unplug of a replaced box leaves the new one in
  // place.
  if (legacy_ == box) legacy_ = nullptr;
}

std::vector<uint64_t> SimulatedUsbBus::IoWarriors() const {
  std::lock_guard lock(mutex_);
  std::vector<uint64_t> ids;
  for (const Slot& s : ioWarriors_) ids.push_back(s.id);
  return ids;
}

bool SimulatedUsbBus::WithIoWarrior(uint64_t id,
                                    const std::function<void(SimulatedIoWarrior&)>& use) const {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(ioWarriors_.begin(), ioWarriors_.end(),
                         [id](const Slot& s) { return s.id == id; });
  if (it == ioWarriors_.end()) return false;
  use(*it->device);
  return true;
}

bool SimulatedUsbBus::WithLegacyBox(
    const std::function<void(SimulatedLegacyQuadrelBox&)>& use) const {
  std::lock_guard lock(mutex_);
  if (!legacy_) return false;
  use(*legacy_);
  return true;
}

SimulatedIoWarrior::SimulatedIoWarrior(uint32_t productId, std::string serialHex)
    : productId_(productId), serial_(std::move(serialHex)) {}

SimulatedIoWarrior::~SimulatedIoWarrior() { Unplug(); }

void SimulatedIoWarrior::PlugIn() {
  if (plugged_) return;
  SimulatedUsbBus::Instance().Plug(this);
  plugged_ = true;
}

void SimulatedIoWarrior::Unplug() {
  if (!plugged_) return;
  SimulatedUsbBus::Instance().Unplug(this);
  plugged_ = false;
}

uint32_t SimulatedIoWarrior::Write(uint32_t, const uint8_t*, uint32_t length) { return length; }
uint32_t SimulatedIoWarrior::Read(uint32_t, uint8_t*, uint32_t) { return 0; }
std::chrono::microseconds SimulatedIoWarrior::BusWait(uint32_t, bool) {
  return std::chrono::microseconds{0};
}
