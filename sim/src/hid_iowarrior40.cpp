/*
 * A simulated IO-Warrior 40 offers two HID interfaces: interface 0 for the pins with 5-byte
 * reports, and interface 1 for special mode with 8-byte reports. A write to the pin interface sets
 * the four port bytes, logs the report with its time and tells the line listener. When the lines
 * changed, it also queues an input report that ReadReport waits for on a condition variable. One
 * mutex guards the lines, queue, log, listener and bus pointer, and the listener is called while
 * it is held. Unplugging wakes blocked readers, which then get -1.
 */
#include "sim/hid_iowarrior40.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace {
// A report-ID byte followed by the four port bytes.
constexpr std::size_t kPinReportLength = 5;
constexpr std::size_t kSpecialReportLength = 8;
// Once 64 reports are queued, each new one drops the oldest.
constexpr std::size_t kMaxQueuedInputReports = 64;  // the host side reads them; a stalled reader loses the oldest
}  // namespace

class HidIoWarrior40::PinInterface : public SimulatedHidInterface {
 public:
  explicit PinInterface(HidIoWarrior40& chip) : chip_(chip) {}
  int WriteReport(const uint8_t* data, std::size_t length) override {
    return chip_.WriteReport(data, length);
  }
  int ReadReport(uint8_t* data, std::size_t length, int timeoutMs) override {
    return chip_.ReadReport(data, length, timeoutMs);
  }

 private:
  HidIoWarrior40& chip_;
};

class HidIoWarrior40::SpecialInterface : public SimulatedHidInterface {
 public:
  explicit SpecialInterface(HidIoWarrior40& chip) : chip_(chip) {}
  // Any 8-byte report is accepted and its content ignored; any other length fails.
  int WriteReport(const uint8_t*, std::size_t length) override {
    if (!chip_.PluggedIn()) return -1;
    return length == kSpecialReportLength ? static_cast<int>(length) : -1;
  }
  int ReadReport(uint8_t*, std::size_t, int timeoutMs) override {
    if (!chip_.PluggedIn()) return -1;
    // Never delivers data: it waits out the whole timeout, with a negative one taken as 0, then
    // answers 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
    return 0;
  }

 private:
  HidIoWarrior40& chip_;
};

// The interfaces hold a reference to this chip; the destructor unplugs before the members go.
HidIoWarrior40::HidIoWarrior40(std::string serial)
    : serial_(std::move(serial)),
      pins_(std::make_unique<PinInterface>(*this)),
      special_(std::make_unique<SpecialInterface>(*this)) {}

HidIoWarrior40::~HidIoWarrior40() { Unplug(); }

void HidIoWarrior40::SetLineListener(std::function<void(const Ports&, Clock::time_point)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void HidIoWarrior40::PlugInto(SimulatedHidBus& bus) {
  // A replug starts from scratch: the previous bus is left first, all lines go high, the queue is
  // emptied and the listener hears the reset state.
  Unplug();
  {
    std::lock_guard lock(mutex_);
    lines_ = {0xFF, 0xFF, 0xFF, 0xFF};
    inputReports_.clear();
    if (listener_) listener_(lines_, Clock::now());
    bus_ = &bus;
  }
  // Both entries share the vendor and product ids, name and serial; they differ only in interface
  // number and report length.
  auto entry = [this](int interfaceNumber, uint16_t length, SimulatedHidInterface* function) {
    hid::DeviceInfo info;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.interfaceNumber = interfaceNumber;
    info.inputReportLength = info.outputReportLength = length;
    info.product = "IOWarrior40";
    info.serial = serial_;
    return SimulatedHidBus::Entry{info, function};
  };
  // The bus is plugged without the chip's lock held, and the number is stored afterwards.
  const int number = bus.Plug({entry(0, kPinReportLength, pins_.get()),
                               entry(1, kSpecialReportLength, special_.get())});
  std::lock_guard lock(mutex_);
  busNumber_ = number;
}

void HidIoWarrior40::Unplug() {
  SimulatedHidBus* bus = nullptr;
  int number = 0;
  {
    std::lock_guard lock(mutex_);
    // The bus is taken under the lock, and its Unplug is called after the lock is released.
    bus = bus_;
    number = busNumber_;
    bus_ = nullptr;
  }
  // Wakes readers blocked in ReadReport, so they see no bus and return -1.
  inputReady_.notify_all();
  if (bus != nullptr) bus->Unplug(number);
}

bool HidIoWarrior40::PluggedIn() const {
  std::lock_guard lock(mutex_);
  return bus_ != nullptr;
}

HidIoWarrior40::Ports HidIoWarrior40::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<HidIoWarrior40::TimedReport> HidIoWarrior40::TakeReports() {
  std::lock_guard lock(mutex_);
  // Hands over the log and leaves it empty.
  return std::exchange(log_, {});
}

int HidIoWarrior40::WriteReport(const uint8_t* data, std::size_t length) {
  // The time is taken before the lock, so it records when the write arrived, not when the lock was
  // won.
  const Clock::time_point at = Clock::now();
  std::unique_lock lock(mutex_);
  if (bus_ == nullptr) return -1;
  // The pin interface takes exactly its report length with report ID 0, as the chip's
  // firmware does; anything else is stalled.
  if (length != kPinReportLength || data[0] != 0) return -1;
  TimedReport report{at, {}};
  std::memcpy(report.bytes.data(), data, kPinReportLength);
  log_.push_back(report);
  // Bytes 1 to 4 are ports 0 to 3.
  const Ports lines{data[1], data[2], data[3], data[4]};
  const bool changed = lines != lines_;
  lines_ = lines;
  // The listener sees every write, repeats included, while readers get an input report only when
  // some port changed.
  if (listener_) listener_(lines_, at);
  if (changed) {
    if (inputReports_.size() == kMaxQueuedInputReports) inputReports_.pop_front();
    inputReports_.push_back(lines_);
    inputReady_.notify_all();
  }
  return static_cast<int>(length);
}

int HidIoWarrior40::ReadReport(uint8_t* data, std::size_t length, int timeoutMs) {
  std::unique_lock lock(mutex_);
  // Returns on unplug, on a queued report, or when the timeout ends; a timeout of 0 just polls.
  inputReady_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                       [this] { return bus_ == nullptr || !inputReports_.empty(); });
  if (bus_ == nullptr) return -1;
  if (inputReports_.empty()) return 0;
  // Unnumbered reports arrive without a report-ID byte, as hidraw delivers them.
  const Ports report = inputReports_.front();
  inputReports_.pop_front();
  // The four port bytes, cut short by a smaller buffer; the return value is the number of bytes
  // copied.
  const std::size_t n = std::min(length, report.size());
  std::memcpy(data, report.data(), n);
  return static_cast<int>(n);
}
