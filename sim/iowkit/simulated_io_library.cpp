// The IO library of the simulated table: the same seventeen entry points as the library for
// real chips, serving the IO-Warriors plugged into the simulated USB bus. The program loads it
// by file name in place of the real one; nothing in the program knows the difference.
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "iowarrior/io_library_api.h"
#include "sim/usb_bus.h"

// Each entry point turns its handle back into a bus identity through the list that the last
// IowKitOpenDevice filled. It then reaches the device only through SimulatedUsbBus::WithIoWarrior,
// so a device unplugged after opening just yields the call's failure value. Handles are small
// integers carried in a pointer, not addresses. Transfers ask the device for its bus time while
// under the bus lock and sleep that time out afterwards, outside every lock.
#define IOWKIT_EXPORT __attribute__((visibility("default")))
IOWKIT_DECLARE_ENTRY_POINTS(IOWKIT_EXPORT)

namespace {

// Devices opened by the last IowKitOpenDevice; a handle is the 1-based position in this list.
struct OpenedDevices {
  std::mutex mutex;
  std::vector<uint64_t> ids;
};

OpenedDevices& Opened() {
  static OpenedDevices opened;
  return opened;
}

// Position 0 becomes handle 1, so a valid handle is never null; IdOf undoes the +1.
IOWKIT_HANDLE HandleOf(std::size_t index) {
  return reinterpret_cast<IOWKIT_HANDLE>(static_cast<uintptr_t>(index + 1));
}

// The bus identity behind a handle, 0 for a handle we never gave out.
uint64_t IdOf(IOWKIT_HANDLE handle) {
  // The handle is read back as its integer: null, or one past the list, such as handle 3 with two
  // devices opened, gives 0.
  const auto position = reinterpret_cast<uintptr_t>(handle);
  std::lock_guard lock(Opened().mutex);
  if (position == 0 || position > Opened().ids.size()) return 0;
  return Opened().ids[position - 1];
}

// `result` keeps `none` when the handle is unknown or the device has gone, because `use` never
// runs then. IdOf releases the list's lock before the bus lock is taken, so the two locks are
// never held together.
template <typename Result, typename Use>
Result WithDevice(IOWKIT_HANDLE handle, Result none, Use use) {
  Result result = none;
  const uint64_t id = IdOf(handle);
  if (id != 0)
    SimulatedUsbBus::Instance().WithIoWarrior(id, [&](SimulatedIoWarrior& d) { result = use(d); });
  return result;
}

}  // namespace

IOWKIT_HANDLE IowKitOpenDevice() {
  // This is a snapshot in plug order, capped at kIowMaxDevices. Reopening replaces the whole list,
  // so a handle from an earlier open may now name a different device.
  std::vector<uint64_t> ids = SimulatedUsbBus::Instance().IoWarriors();
  if (ids.size() > kIowMaxDevices) ids.resize(kIowMaxDevices);
  std::lock_guard lock(Opened().mutex);
  Opened().ids = std::move(ids);
  // The handle of the first device, or null when nothing is plugged in.
  return Opened().ids.empty() ? nullptr : HandleOf(0);
}

// Closing any handle forgets every opened device, so all handles turn invalid at once.
void IowKitCloseDevice(IOWKIT_HANDLE) {
  std::lock_guard lock(Opened().mutex);
  Opened().ids.clear();
}

uint32_t IowKitWrite(IOWKIT_HANDLE device, uint32_t pipe, const char* buffer, uint32_t length) {
  std::chrono::microseconds busTime{0};
  // The bus time is asked for under the bus lock, and sleep_for runs after the lock is released,
  // so other threads reach the bus during the wait. An unknown handle leaves 0 written and no
  // wait.
  const uint32_t written = WithDevice(device, 0u, [&](SimulatedIoWarrior& d) {
    busTime = d.BusWait(pipe, false);
    return d.Write(pipe, reinterpret_cast<const uint8_t*>(buffer), length);
  });
  std::this_thread::sleep_for(busTime);
  return written;
}

uint32_t IowKitRead(IOWKIT_HANDLE device, uint32_t pipe, char* buffer, uint32_t length) {
  std::chrono::microseconds busTime{0};
  const uint32_t read = WithDevice(device, 0u, [&](SimulatedIoWarrior& d) {
    busTime = d.BusWait(pipe, true);
    return d.Read(pipe, reinterpret_cast<uint8_t*>(buffer), length);
  });
  std::this_thread::sleep_for(busTime);
  return read;
}

uint32_t IowKitReadNonBlocking(IOWKIT_HANDLE device, uint32_t pipe, char* buffer,
                               uint32_t length) {
  // Served exactly as IowKitRead, bus wait included.
  return IowKitRead(device, pipe, buffer, length);
}

// Always reports that no data is waiting.
IowBool IowKitReadImmediate(IOWKIT_HANDLE, uint32_t*) { return 0; }

uint32_t IowKitGetNumDevs() {
  std::lock_guard lock(Opened().mutex);
  return static_cast<uint32_t>(Opened().ids.size());
}

IOWKIT_HANDLE IowKitGetDeviceHandle(uint32_t index1Based) {
  std::lock_guard lock(Opened().mutex);
  // The index is 1-based: 0, or one above the count, gives null.
  if (index1Based < 1 || index1Based > Opened().ids.size()) return nullptr;
  return HandleOf(index1Based - 1);
}

IowBool IowKitSetLegacyOpenMode(uint32_t) { return 1; }

uint32_t IowKitGetProductId(IOWKIT_HANDLE device) {
  return WithDevice(device, 0u, [](SimulatedIoWarrior& d) { return d.ProductId(); });
}

uint32_t IowKitGetRevision(IOWKIT_HANDLE device) {
  // A fixed revision for any known device, 0 for an unknown handle.
  return WithDevice(device, 0u, [](SimulatedIoWarrior&) { return 0x1021u; });
}

void* IowKitGetThreadHandle(IOWKIT_HANDLE) { return nullptr; }

IowBool IowKitGetSerialNumber(IOWKIT_HANDLE device, IowWChar* serial) {
  return WithDevice(device, IowBool{0}, [&](SimulatedIoWarrior& d) {
    const std::string& text = d.Serial();
    std::size_t i = 0;
    // Each character is widened on its own, and room is kept for the terminator: a buffer of N
    // wide characters takes at most N-1 of them, then 0.
    for (; i < text.size() && i + 1 < kIowSerialChars; ++i) serial[i] = static_cast<IowWChar>(text[i]);
    serial[i] = 0;
    return IowBool{1};
  });
}

// The timeout is accepted but not kept; this succeeds only for a known device.
IowBool IowKitSetTimeout(IOWKIT_HANDLE device, uint32_t) {
  return WithDevice(device, IowBool{0}, [](SimulatedIoWarrior&) { return IowBool{1}; });
}

IowBool IowKitSetWriteTimeout(IOWKIT_HANDLE device, uint32_t) {
  return WithDevice(device, IowBool{0}, [](SimulatedIoWarrior&) { return IowBool{1}; });
}

// Nothing is ever pending, so cancelling always succeeds.
IowBool IowKitCancelIo(IOWKIT_HANDLE, uint32_t) { return 1; }

const char* IowKitVersion() { return "IO-Warrior Kit Simulated Table 1.0"; }
