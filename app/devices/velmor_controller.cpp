/*
 * Drives the Velmor controller by keeping a copy of the IO-Warrior 40's four output ports in
 * IOReport_ and sending the whole report after each change. DeviceChange checks a device out of
 * the HID controller and sets all lines high. SetSpeed and ResetSpeedGenerator select an address
 * on port 0, write bytes to port 1 and latch each one with PulseWR, while SetController and
 * MotionTimer rewrite ports 2 and 3 from the motor state. Every operation returns at once while no
 * device is held.
 */
#include "velmor_controller.h"

#include <thread>

#include "app/devices/hid_device_controller.h"
#include "app/devices/motor_state.h"
#include "app/devices/unopenable_device.h"

namespace {

constexpr uint8_t kStrobe = 0x20;           // port 0 bit 5, the speed generator's write strobe
// Channel 1 uses 0x76 and channel 2 uses 0xB6, the same addresses the reset steps use.
constexpr uint8_t kChannelData = 0x36;      // port 0 for channel 0's data bytes; +0x40 per channel
constexpr uint8_t kControlRegister = 0xF7;  // port 0 for control words
constexpr uint8_t kAfterReset = 0x07;       // port 0 after a reset: the generator deselected
constexpr uint8_t kControlWords[] = {0x3F, 0x7F, 0xBF};
constexpr uint8_t kResetCount = 10;
constexpr int kStrobeWaitMs = 20;
constexpr int kSpeedWaitMs = 50;

// The lines of one channel on ports 2 and 3.
struct ChannelBits {
  uint8_t direction, powerOff;  // port 2
  uint8_t run, keepAlive;       // port 3
};
// Indexed by channel; entries are bit numbers, not masks, so channel 0 drives port 2 bits 5 and 4
// and port 3 bits 4 and 1.
constexpr ChannelBits kBits[3] = {{5, 4, 4, 1}, {3, 2, 5, 0}, {1, 0, 6, 3}};

// The reset's per-channel data writes: port 0 and the wait after the channel.
struct ResetStep {
  uint8_t port0;
  int waitMs;
};
constexpr ResetStep kResetSteps[] = {{0x36, 30}, {0x76, 30}, {0xB6, 20}};

// The mask of `bit` when `on`, else 0; for example BitIf(true, 5) is 0x20.
uint8_t BitIf(bool on, uint8_t bit) { return on ? static_cast<uint8_t>(1u << bit) : 0; }

}  // namespace

TVelmorController::TVelmorController(THidDeviceController& hid) : hid_(hid) {}

TVelmorController::~TVelmorController() {
  if (Velmor != nullptr) hid_.CheckIn(Velmor);
}

bool TVelmorController::Matches(const hid::DeviceInfo& info) {
  return info.vendorId == kVendorId && info.productId == kProductId &&
         info.inputReportLength == kPinReportLength;
}

std::string TVelmorController::UnopenableMessage(const hid::DeviceInfo& info,
                                                 const hid::OpenError& error) {
  static constexpr TStationDevice kController{"The Velmor motor controller", "IO-Warrior 40",
                                              "controller"};
  return UnopenableDeviceMessage(kController, info, error);
}

std::string TVelmorController::DeviceChange() {
  // A held controller that is no longer plugged in is checked in and forgotten first, so the
  // search below can pick up a replacement.
  if (Velmor != nullptr && !hid_.IsPlugged(*Velmor)) {
    hid_.CheckIn(Velmor);
    Velmor = nullptr;
  }
  if (Velmor != nullptr) return {};
  std::string message;
  // Stops at the first match that opens; a match that fails is skipped and the next one is tried.
  for (const hid::DeviceInfo& info : hid_.Devices()) {
    if (!Matches(info)) continue;
    hid::OpenError error;
    Velmor = hid_.CheckOut(info, error);
    if (Velmor == nullptr) {
      // Tell once per device; a later change event finds it openable or still refused.
      if (reportedUnopenable_ != info.path) message = UnopenableMessage(info, error);
      reportedUnopenable_ = info.path;
      continue;
    }
    // Clearing it lets a device that fails after this one is released be reported afresh.
    reportedUnopenable_.clear();
    IOReport_.ReportID = 0;
    // All four ports start at 0xFF, so every line is high before any sequence runs.
    for (uint8_t& port : IOReport_.IOBits) port = 0xFF;
    DirectIO();
    break;
  }
  return message;
}

void TVelmorController::Wait(int ms) {
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  // Measures the actual sleep, which may overrun `ms`, so WaitedTotal counts the real time spent.
  waited_ += std::chrono::steady_clock::now() - start;
}

void TVelmorController::DirectIO() {
  if (Velmor == nullptr) return;
  // The device's output report length; the result is not examined (a vanished device is
  // released at the next device change).
  uint8_t report[kPinReportLength] = {IOReport_.ReportID, IOReport_.IOBits[0], IOReport_.IOBits[1],
                                      IOReport_.IOBits[2], IOReport_.IOBits[3]};
  Velmor->Write(report, sizeof report);
}

void TVelmorController::SetData(uint8_t value) {
  if (Velmor == nullptr) return;
  IOReport_.IOBits[1] = value;
  DirectIO();
}

void TVelmorController::PulseWR() {
  if (Velmor == nullptr) return;
  // The strobe is active low: bit 5 of port 0 is cleared, held for kStrobeWaitMs, then set and
  // held again, so each pulse costs about 40 ms.
  IOReport_.IOBits[0] &= static_cast<uint8_t>(~kStrobe);
  DirectIO();
  Wait(kStrobeWaitMs);
  IOReport_.IOBits[0] |= kStrobe;
  DirectIO();
  Wait(kStrobeWaitMs);
}

void TVelmorController::SetSpeed(int channel, int speed) {
  if (Velmor == nullptr) return;
  // Selects the channel's data address; channel 2 gives 0x36 + 0x80 = 0xB6.
  IOReport_.IOBits[0] = static_cast<uint8_t>(kChannelData + 0x40 * channel);
  // A zero byte goes first, then the speed byte, each latched by its own strobe.
  SetData(0);
  PulseWR();
  // The byte is 256 minus the speed, modulo 256: speed 56 gives 200, and speed 0 gives 0.
  SetData(static_cast<uint8_t>((256 - speed) % 256));
  PulseWR();
  Wait(kSpeedWaitMs);
}

void TVelmorController::SetController(const TMotorState& state) {
  if (Velmor == nullptr) return;
  uint8_t port2 = 0, port3 = 0;
  // A channel whose MotorPower is false gets both its powerOff bit on port 2 and its keepAlive bit
  // on port 3 set.
  for (int ch = 0; ch < 3; ++ch) {
    const ChannelBits& b = kBits[ch];
    const bool off = !state.MotorPower[ch];
    port2 |= BitIf(state.MotorDirection[ch], b.direction) | BitIf(off, b.powerOff);
    port3 |= BitIf(state.MotorRun[ch], b.run) | BitIf(off, b.keepAlive);
  }
  // Ports 2 and 3 are replaced whole, so the keep-alive state left by MotionTimer is overwritten.
  IOReport_.IOBits[2] = port2;
  IOReport_.IOBits[3] = port3;
  DirectIO();
}

void TVelmorController::ResetSpeedGenerator(const TMotorState& state) {
  if (Velmor == nullptr) return;
  // Control words go out with port 0 at 0xF7, each followed by an extra kStrobeWaitMs beyond the
  // pulse's own waits.
  IOReport_.IOBits[0] = kControlRegister;
  for (uint8_t word : kControlWords) {
    SetData(word);
    PulseWR();
    Wait(kStrobeWaitMs);
  }
  // Each channel's data address receives kResetCount twice, followed by 30, 30 and 20 ms for
  // channels 0, 1 and 2.
  for (const ResetStep& step : kResetSteps) {
    IOReport_.IOBits[0] = step.port0;
    SetData(kResetCount);
    PulseWR();
    SetData(kResetCount);
    PulseWR();
    Wait(step.waitMs);
  }
  // Port 0 is only stored here; it reaches the device with SetController's report, which sends all
  // four ports.
  IOReport_.IOBits[0] = kAfterReset;
  SetController(state);
}

void TVelmorController::MotionTimer(const TMotorState& state) {
  if (Velmor == nullptr) return;
  const int motion = state.MotionState;
  // Only motion states 1 to 6 index kMotions; other states, and a channel without power, send
  // nothing.
  if (motion < 1 || motion > 6) return;
  const int channel = kMotions[motion - 1].channel;
  if (!state.MotorPower[channel]) return;
  // Flips the channel's keepAlive bit on port 3 each tick, so consecutive calls give a square wave
  // on that line; for channel 1 that is bit 0, toggling 0x01.
  IOReport_.IOBits[3] ^= static_cast<uint8_t>(1u << kBits[channel].keepAlive);
  DirectIO();
}
