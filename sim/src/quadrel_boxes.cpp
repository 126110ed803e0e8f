/*
 * Two simulated Quadrel boxes share the circuit model. The V3 box speaks IoWarrior24 reports on
 * its pipes; the legacy box answers fixed-size requests through the simulated USB bus. For a
 * special-mode pin read, the V3 box answers with the pins as they stood before the last IO report
 * if that snapshot is still pending, otherwise with the live pins, and queues the reply for Read.
 * When bus timing is on, BusWait models the bus as a single time at which it is next free.
 */
#include "sim/quadrel_boxes.h"

#include <algorithm>
#include <cstring>

#include "iowarrior/io_library_api.h"
#include "legacyusb/quadrel_legacy_protocol.h"

namespace {
constexpr uint8_t kV3TriggerMask = 0x80;
constexpr uint8_t kLegacyTriggerMask = 0x02;
}  // namespace

SimulatedQuadrelV3Box::SimulatedQuadrelV3Box(SimulatedMeasuringTable& table, std::string serialHex)
    : SimulatedIoWarrior(kIowProductId24, std::move(serialHex)),
      circuit_(table, PortElectronics::QuasiBidirectional, kV3TriggerMask) {}

// Leave the bus before the circuit goes, so no request reaches a half-destroyed box.
SimulatedQuadrelV3Box::~SimulatedQuadrelV3Box() { Unplug(); }

uint32_t SimulatedQuadrelV3Box::Write(uint32_t pipe, const uint8_t* data, uint32_t length) {
  if (pipe == kIowPipeIoPins) {
    // Only a full IO report with report ID 0 is accepted; anything else returns 0.
    if (length != kIow24IoReportSize || data[0] != 0) return 0;
    traffic_.Record('W', data, length);
    // The pins are read before the report is applied and kept for the next pin read, so that read
    // returns the state from before this write.
    const auto before = circuit_.ReadPins();
    circuit_.WritePorts(data[1], data[2]);
    std::lock_guard lock(mutex_);
    pinsBeforeReport_ = before;
    return length;
  }
  if (pipe == kIowPipeSpecialMode) {
    if (length != kIow24SpecialReportSize) return 0;
    traffic_.Record('S', data, length);
    if (data[0] == kIowSpecialReadPins) {
      const auto live = circuit_.ReadPins();
      std::lock_guard lock(mutex_);
      // A pending snapshot is used once and then cleared; without one, the live pins answer.
      const auto [port0, port1] = pinsBeforeReport_.value_or(live);
      pinsBeforeReport_.reset();
      replies_.push_back({kIowSpecialReadPins, port0, port1, 0, 0, 0, 0, 0});
    }
    return length;
  }
  return 0;
}

uint32_t SimulatedQuadrelV3Box::Read(uint32_t pipe, uint8_t* data, uint32_t length) {
  // Replies come only from the special-mode pipe; a short buffer or an empty queue reads nothing.
  if (pipe != kIowPipeSpecialMode || length < kIow24SpecialReportSize) return 0;
  std::lock_guard lock(mutex_);
  if (replies_.empty()) return 0;
  std::memcpy(data, replies_.front().data(), kIow24SpecialReportSize);
  replies_.pop_front();
  traffic_.Record('R', data, kIow24SpecialReportSize);
  return kIow24SpecialReportSize;
}

std::chrono::microseconds SimulatedQuadrelV3Box::BusWait(uint32_t pipe, bool read) {
  using namespace std::chrono;
  if (!busTiming_) return microseconds{0};
  std::lock_guard lock(mutex_);
  const steady_clock::time_point now = steady_clock::now();
  // The bus is free no earlier than now, so idle time is not carried forward as credit.
  busFreeAt_ = std::max(busFreeAt_, now);
  if (pipe == kIowPipeIoPins) busFreeAt_ += kReportTime;
  if (pipe != kIowPipeIoPins && read) busFreeAt_ += kPinStateTime;
  // Reports are queued; a reply is waited for.
  if (!read) return microseconds{0};
  // A read waits for everything queued plus its own time. For example, two IO reports sent at once
  // and then a special-mode read wait 2 kReportTime plus kPinStateTime.
  return duration_cast<microseconds>(busFreeAt_ - now);
}

SimulatedLegacyQuadrelBox::SimulatedLegacyQuadrelBox(SimulatedMeasuringTable& table)
    : circuit_(table, PortElectronics::Tristate, kLegacyTriggerMask) {}

SimulatedLegacyQuadrelBox::~SimulatedLegacyQuadrelBox() { Unplug(); }

// PlugIn and Unplug do nothing when already in that state, so the destructor's Unplug is harmless
// after an explicit one.
void SimulatedLegacyQuadrelBox::PlugIn() {
  if (plugged_) return;
  SimulatedUsbBus::Instance().PlugLegacy(this);
  plugged_ = true;
}

void SimulatedLegacyQuadrelBox::Unplug() {
  if (!plugged_) return;
  SimulatedUsbBus::Instance().UnplugLegacy(this);
  plugged_ = false;
}

bool SimulatedLegacyQuadrelBox::Request(const uint8_t* request, std::size_t requestSize,
                                        uint8_t* reply, std::size_t replySize) {
  // Byte 1 selects port 0 or 1; a short request or any higher port is refused.
  if (requestSize < quadrel_legacy::kRequestSize || request[1] > 1) return false;
  const uint8_t port = request[1];
  if (request[0] == quadrel_legacy::kWritePort) {
    traffic_.Record('W', request, quadrel_legacy::kRequestSize);
    circuit_.WritePort(port, request[2]);
    return true;
  }
  if (request[0] == quadrel_legacy::kReadPort) {
    traffic_.Record('R', request, quadrel_legacy::kRequestSize);
    if (replySize < 2) return false;
    const auto [port0, port1] = circuit_.ReadPins();
    // The whole reply is zeroed, and then only byte 1 carries the port's value.
    std::fill(reply, reply + replySize, uint8_t{0});
    reply[1] = port == 0 ? port0 : port1;
    return true;
  }
  return false;
}
