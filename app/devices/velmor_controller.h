#pragma once
// The Velmor motor controller behind an IO-Warrior 40 in HID mode: the output report of the
// chip's 32 lines and every write sequence of the controller (speed programming, reset, the
// power/direction/run lines and the keep-alive toggle). All operations run on the user-interface
// thread; the waits of the speed generator's bus block it on purpose, the controller needs them.
// Without a controller connected every operation returns at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/devices/motor_link.h"
#include "hid/hid_layer.h"

class THidDeviceController;

// The IO-Warrior 40's pin report as it goes to the device.
struct TIOReport {
  uint8_t ReportID = 0;
  uint8_t IOBits[4] = {0, 0, 0, 0};  // ports 0..3
};
static_assert(sizeof(TIOReport) == 5);

class TVelmorController : public MotorControllerLink {
 public:
  static constexpr uint16_t kVendorId = 0x07C0;
  static constexpr uint16_t kProductId = 0x1500;
  static constexpr uint16_t kPinReportLength = 5;  // the pin interface; special modes use 8

  explicit TVelmorController(THidDeviceController& hid);
  ~TVelmorController() override;

  // The device-change rule: releases a controller that is gone, checks out the first match when
  // none is held and sends it all lines high. Returns a message for the user when a matching
  // device is present but cannot be opened (once per device), empty otherwise.
  std::string DeviceChange();

  bool Present() const override { return Velmor != nullptr; }
  void SetSpeed(int channel, int speed) override;
  void ResetSpeedGenerator(const TMotorState& state) override;
  void SetController(const TMotorState& state) override;
  void MotionTimer(const TMotorState& state) override;

  // The single writes and the strobe.
  void DirectIO();
  void SetData(uint8_t value);
  void PulseWR();

  const TIOReport& IOReport() const { return IOReport_; }
  // Time spent in the bus waits so far (the benchmark tells it apart from other stalls).
  std::chrono::nanoseconds WaitedTotal() const { return waited_; }

  static bool Matches(const hid::DeviceInfo& info);
  // The text for a controller that is plugged in but cannot be opened.
  static std::string UnopenableMessage(const hid::DeviceInfo& info, const hid::OpenError& error);

 private:
  void Wait(int ms);

  THidDeviceController& hid_;
  hid::Device* Velmor = nullptr;
  TIOReport IOReport_;
  std::string reportedUnopenable_;
  std::chrono::nanoseconds waited_{0};
};
