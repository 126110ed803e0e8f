#pragma once
// The simulated USB bus: the devices that are "plugged in" for the simulated IO library and the
// simulated legacy driver. It stands for the machine's real bus, so there is exactly one per
// process; it lives in the shared sim library so that the program and the IO library loaded at
// run time see the same one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class SimulatedIoWarrior;
class SimulatedLegacyQuadrelBox;

class SimulatedUsbBus {
 public:
  static SimulatedUsbBus& Instance();

  void Plug(SimulatedIoWarrior* device);
  void Unplug(SimulatedIoWarrior* device);
  void PlugLegacy(SimulatedLegacyQuadrelBox* box);
  void UnplugLegacy(SimulatedLegacyQuadrelBox* box);

  // Identities of the IO-Warriors plugged in, in plug order; an identity is never reused.
  std::vector<uint64_t> IoWarriors() const;
  // Runs `use` on the device under the bus lock; false when it has been unplugged.
  bool WithIoWarrior(uint64_t id, const std::function<void(SimulatedIoWarrior&)>& use) const;
  bool WithLegacyBox(const std::function<void(SimulatedLegacyQuadrelBox&)>& use) const;

 private:
  struct Slot {
    uint64_t id;
    SimulatedIoWarrior* device;
  };
  mutable std::recursive_mutex mutex_;
  std::vector<Slot> ioWarriors_;
  uint64_t nextId_ = 1;
  SimulatedLegacyQuadrelBox* legacy_ = nullptr;
};

// An IO-Warrior chip on the bus. The base answers nothing; derived devices serve the pipes.
class SimulatedIoWarrior {
 public:
  SimulatedIoWarrior(uint32_t productId, std::string serialHex);
  virtual ~SimulatedIoWarrior();
  SimulatedIoWarrior(const SimulatedIoWarrior&) = delete;
  SimulatedIoWarrior& operator=(const SimulatedIoWarrior&) = delete;

  void PlugIn();
  void Unplug();

  uint32_t ProductId() const { return productId_; }
  const std::string& Serial() const { return serial_; }
  // Bytes accepted or delivered; 0 when the pipe has nothing.
  virtual uint32_t Write(uint32_t pipe, const uint8_t* data, uint32_t length);
  virtual uint32_t Read(uint32_t pipe, uint8_t* data, uint32_t length);
  // How long the transfer on `pipe` that is being made keeps the caller waiting: the bus's
  // time, which the IO library waits out after the device has answered (not under its lock).
  virtual std::chrono::microseconds BusWait(uint32_t pipe, bool read);

 private:
  const uint32_t productId_;
  const std::string serial_;
  bool plugged_ = false;
};
