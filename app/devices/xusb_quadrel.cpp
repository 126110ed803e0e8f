/*
 * Runs the Quadrel component. TFetchThread's loop detects the box once, then in each cycle either
 * initialises, presets or reads the counter, and idles for ThreadIdle ms. The initialisation and
 * each delivery of a read are handed to the UI thread through handOver_. When the UI thread starts
 * or stops the loop, it serves hand-overs until detection or the loop's end is signalled.
 * Detection results live under infoMutex_ and bus access under busMutex_, so a detection from
 * CheckConnection and the poll never use the bus at the same time.
 */
#include "xusb_quadrel.h"

#include <chrono>
#include <exception>
#include <vector>

#include "legacyusb/legacy_usb_driver.h"

namespace {

constexpr uint32_t kV3ReadTimeoutMs = 100;

// Without a box the name stays "n/c"; a version-3 serial such as "0000ABCD" is shown in decimal,
// here 43981, and both known types get the bitness suffix.
QString FriendlyNameFor(int32_t type, const QString& serial, bool system64Bit) {
  QString name = QStringLiteral("n/c");
  if (type == kLegacyQuadrel) name = QStringLiteral("USB Quadrel/µQuadrel");
  if (type == kQuadrelV3) {
    bool hex = false;
    const qulonglong number = serial.toULongLong(&hex, 16);
    // The library gives 8 hexadecimal digits; anything else is shown as it came.
    name = QStringLiteral("µQuadrel v3 Serial #") + (hex ? QString::number(number) : serial);
  }
  if (type > 0) name += system64Bit ? QStringLiteral(" [64bit]") : QStringLiteral(" [32bit]");
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFetchThread

TFetchThread::TFetchThread(TXUSBQuadrel* quadrel, bool init) : Quadrel(quadrel) {
  Init = init;
}

TFetchThread::~TFetchThread() {
  RequestStop();
  // Joins only a started thread, so destroying one that never ran does not throw.
  if (thread_.joinable()) thread_.join();
}

void TFetchThread::Start() { thread_ = std::thread([this] { Execute(); }); }

// stop_ is set under idleMutex_, so an Idle already waiting cannot miss the wake-up between its
// check and its wait.
void TFetchThread::RequestStop() {
  std::lock_guard lock(idleMutex_);
  stop_ = true;
  idleWake_.notify_all();
}

void TFetchThread::Idle(int milliseconds) {
  if (milliseconds <= 0) return;
  std::unique_lock lock(idleMutex_);
  // Returns early once stop_ is set, so stopping does not wait out the idle time.
  idleWake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop_.load(); });
}

void TFetchThread::Execute() {
  // The id is published before detection, so SetPriority can reach this thread from then on.
  threadId_ = CurrentNativeThreadId();
  NameCurrentThread("quadrel-poll");
  Quadrel->ApplyPriorityTo(threadId_);
  Quadrel->Detect();
  // detected_ is set under the hand-over's lock, which wakes the ServeUntil in StartThread.
  Quadrel->handOver_.Signal([this] { Quadrel->detected_ = true; });
  while (!stop_) {
    Quadrel->validData_ = false;
    // One request per cycle, initialisation before preset. The initialisation runs on the UI
    // thread with the mode in force when it runs, and takes the request there as it starts:
    // requests made until then are served by it, one made while or after it runs (the main
    // window's Initialize(3) right after the first initialisation) stays set for the next
    // cycle. A preset is taken here before it is applied, for the same reason.
    if (Init) {
      Quadrel->HandOver([this] {
        Init = false;
        Quadrel->RunCounterInitialisation();
      });
    } else if (Change.exchange(false)) {
      Quadrel->PresetCounter(NewValue);
    } else {
      // The read fills Datagram on this thread; the UI thread then reads it inside the hand-over
      // while this thread waits.
      Quadrel->ReadCount(Datagram);
      Quadrel->HandOver([this] { Quadrel->Deliver(Datagram); });
    }
    // ThreadIdle is read each cycle, so a changed setting takes effect at the next pause.
    Idle(Quadrel->ThreadIdle());
  }
  // Set last and under the hand-over's lock, so the ServeUntil in StopThread returns only after
  // the loop has ended.
  Quadrel->handOver_.Signal([this] { finished_ = true; });
}

// ---------------------------------------------------------------------------------------------
// TXUSBQuadrel

TXUSBQuadrel::TXUSBQuadrel(TQuadrelEnvironment environment)
    : environment_(std::move(environment)),
      bus_(library_.Api(), *environment_.legacyDriver, waitState_) {
  // The library file name depends on the system's bitness. A failed load sets -2, yet the thread
  // still starts; detection then looks only for a legacy box and replaces the -2 with -1 if none
  // is found.
  ioLibraryPath_ = environment_.ioLibraryFolder + "/" + TIowKitLibrary::FileName(OperatingSystemIs64Bit());
  if (!library_.Load(ioLibraryPath_)) fUSBError = -2;
  StartThread(true);
}

TXUSBQuadrel::~TXUSBQuadrel() {
  // The owner is going away: polls still served while the thread ends raise no event.
  fOnInData = nullptr;
  StopThread();
  const IOWKIT_HANDLE handle = bus_.IowHandle();
  // Closes the version-3 handle only when detection found one and the library provides the close
  // entry.
  if (handle && library_.Api().IowKitCloseDevice) library_.Api().IowKitCloseDevice(handle);
  library_.Unload();
}

void TXUSBQuadrel::StartThread(bool init) {
  // Cleared before the new thread starts, so ServeUntil waits for this thread's detection and not
  // a previous one's.
  handOver_.Signal([this] { detected_ = false; });
  FetchThread = std::make_unique<TFetchThread>(this, init);
  FetchThread->Start();
  // Detection needs no hand-over; waiting for it makes Active and FriendlyName valid as soon
  // as the component (or a reset) returns.
  handOver_.ServeUntil([this] { return detected_; });
}

void TXUSBQuadrel::StopThread() {
  if (!FetchThread) return;
  FetchThread->RequestStop();
  // The UI thread keeps serving hand-overs while it waits, because the loop may be blocked in one;
  // joining first would deadlock.
  handOver_.ServeUntil([this] { return FetchThread->Finished(); });
  FetchThread.reset();
}

void TXUSBQuadrel::TotalReset() {
  StopThread();
  {
    std::lock_guard lock(infoMutex_);
    fQuadrelType = 0;
  }
  StartThread(true);
}

void TXUSBQuadrel::Initialize(uint8_t quadMode) {
  if (quadMode < 1 || quadMode > 3) return;  // no such counting mode
  fQuadMode = quadMode;
  // Without a polling thread only the mode is stored; the next StartThread(true) brings the
  // initialisation.
  if (FetchThread) FetchThread->Init = true;
}

bool TXUSBQuadrel::SetValue(int32_t value) {
  // Maps the position onto the counter around kZeroCount: with fDirection true, 100 gives
  // 0x7F0064; with fDirection false, 100 gives 0x7EFF9C. int64 keeps the arithmetic from
  // overflowing before the range check.
  const int64_t count = fDirection ? int64_t{value} + kZeroCount : int64_t{kZeroCount} - value;
  if (count < 0 || count > 0xFFFFFF) return false;
  if (!FetchThread) return false;
  // NewValue is stored before Change is set, so the polling thread's exchange of Change sees the
  // matching value.
  FetchThread->NewValue = static_cast<int32_t>(count);
  FetchThread->Change = true;
  return true;
}

bool TXUSBQuadrel::CheckConnection(bool) {
  // Detection runs on the calling thread and holds busMutex_ against the polling loop's bus
  // accesses.
  Detect();
  return Active();
}

bool TXUSBQuadrel::Active() const {
  std::lock_guard lock(infoMutex_);
  return fActive;
}

int32_t TXUSBQuadrel::USBError() const {
  std::lock_guard lock(infoMutex_);
  return fUSBError;
}

int32_t TXUSBQuadrel::QuadrelType() const {
  std::lock_guard lock(infoMutex_);
  return fQuadrelType;
}

QString TXUSBQuadrel::FriendlyName() const {
  std::lock_guard lock(infoMutex_);
  return fFriendlyName;
}

QString TXUSBQuadrel::Serial() const {
  std::lock_guard lock(infoMutex_);
  return fSerial;
}

uint32_t TXUSBQuadrel::PID() const {
  std::lock_guard lock(infoMutex_);
  return fPID;
}

int32_t TXUSBQuadrel::IOWDeviceIndex() const {
  std::lock_guard lock(infoMutex_);
  return fIOWDeviceIndex;
}

int32_t TXUSBQuadrel::IOWDeviceCount() const {
  std::lock_guard lock(infoMutex_);
  return fIOWDeviceCount;
}

NativeThreadId TXUSBQuadrel::PollingThreadId() const {
  return FetchThread ? FetchThread->ThreadId() : 0;
}

bool TXUSBQuadrel::SetPriority(uint8_t priority) {
  fPriority = priority;
  // A thread id of 0 means there is no polling thread yet; the choice is kept for ApplyPriorityTo.
  if (const NativeThreadId thread = PollingThreadId()) return ApplyThreadPriority(thread, priority);
  return true;
}

void TXUSBQuadrel::ApplyPriorityTo(NativeThreadId thread) { ApplyThreadPriority(thread, fPriority); }

void TXUSBQuadrel::Detect() {
  std::lock_guard busLock(busMutex_);
  bool wasActive = false;
  int32_t result = 0;
  {
    std::lock_guard lock(infoMutex_);
    wasActive = fActive;
    result = fUSBError;
    fQuadrelType = 0;
  }
  // The bus is cleared first, so a detection that finds nothing leaves it with no device.
  bus_.SetDevice(kNoQuadrel, nullptr);
  int32_t type = kNoQuadrel;
  IOWKIT_HANDLE handle = nullptr;
  QString serial;
  uint32_t pid = 0;
  int32_t index = 0;
  int32_t count = 0;
  const TIowKitEntryPoints& io = library_.Api();
  if (library_.Loaded()) {
    if (io.IowKitOpenDevice) io.IowKitOpenDevice();
    count = io.IowKitGetNumDevs ? static_cast<int32_t>(io.IowKitGetNumDevs()) : 0;
    std::vector<IOWKIT_HANDLE> handles;
    // At most kIowMaxDevices handles are taken, numbered from 1; index becomes the 1-based
    // position of the first IO-Warrior 24.
    for (int32_t i = 1; i <= count && handles.size() < kIowMaxDevices; ++i)
      handles.push_back(io.IowKitGetDeviceHandle ? io.IowKitGetDeviceHandle(i) : nullptr);
    for (std::size_t i = 0; i < handles.size(); ++i) {
      if (!io.IowKitGetProductId || io.IowKitGetProductId(handles[i]) != kIowProductId24) continue;
      index = static_cast<int32_t>(i + 1);
      handle = handles[i];
      pid = kIowProductId24;
      IowWChar text[kIowSerialChars] = {};
      if (io.IowKitGetSerialNumber) io.IowKitGetSerialNumber(handle, text);
      serial = QString::fromUtf16(text);
      type = kQuadrelV3;
      // Only a box that was not already active requests the initialisation; an active box keeps
      // its counter.
      if (!wasActive) Initialize(fQuadMode);
      if (io.IowKitSetTimeout) io.IowKitSetTimeout(handle, kV3ReadTimeoutMs);
      result = 0;
      break;
    }
  }
  // A legacy box wins over a version-3 box when both are there.
  if (bus_.ProbeLegacyBox()) {
    // The legacy type replaces a version-3 type found above, while that box's handle, serial and
    // index are still recorded.
    type = kLegacyQuadrel;
    if (!wasActive) Initialize(fQuadMode);
    result = 0;
  }
  const bool active = type > 0;
  // The result is -1 when no box of either kind answered and 0 when one did.
  if (!active) result = -1;
  bus_.SetDevice(static_cast<TQuadrelDeviceType>(type), handle);
  // The results are published in one locked step after the bus has its device.
  std::lock_guard lock(infoMutex_);
  fQuadrelType = type;
  fSerial = serial;
  fPID = pid;
  fIOWDeviceIndex = index;
  fIOWDeviceCount = count;
  fFriendlyName = FriendlyNameFor(type, serial, OperatingSystemIs64Bit());
  fActive = active;
  fUSBError = result;
}

void TXUSBQuadrel::HandOver(const std::function<void()>& task) {
  // `task` is captured by reference, which holds because RunOnUiThread returns only after it has
  // run. Exceptions end on the UI thread and go to onError_, so the polling loop keeps going.
  handOver_.RunOnUiThread([&] {
    try {
      task();
    } catch (const std::exception& e) {
      if (onError_) onError_(QString::fromUtf8(e.what()));
    } catch (...) {
      if (onError_) onError_(QStringLiteral("Unknown error"));
    }
  });
}

void TXUSBQuadrel::RunCounterInitialisation() {
  // Runs on the UI thread inside a hand-over; busMutex_ keeps a detection from CheckConnection
  // from interleaving with the control words.
  std::lock_guard busLock(busMutex_);
  bus_.InitializeCounter(fQuadMode);
}

void TXUSBQuadrel::PresetCounter(int32_t count) {
  std::lock_guard busLock(busMutex_);
  // SetValue has already range-checked the count to 24 bits, so the cast keeps it unchanged.
  bus_.Preset(static_cast<uint32_t>(count));
}

void TXUSBQuadrel::ReadCount(TDatagram& datagram) {
  std::lock_guard busLock(busMutex_);
  bus_.ReadCount(datagram);
}

void TXUSBQuadrel::Deliver(const TDatagram& d) {
  fRawValue = d.RawValue;
  fTrigger = d.Trigger;
  fa = d.RAW_A;
  fb = d.RAW_B;
  fc = d.RAW_C;
  // Three 0xFF bytes are treated as floating lines and make the poll invalid, as does having no
  // detected box.
  const bool floating = d.RAW_A == 0xFF && d.RAW_B == 0xFF && d.RAW_C == 0xFF;
  const bool valid = !floating && QuadrelType() != kNoQuadrel;
  validData_ = valid;
  // The inverse of SetValue's mapping: with fDirection false, raw 0x7EFF9C gives 100.
  fValue = fDirection ? fRawValue - kZeroCount : kZeroCount - fRawValue;
  if (fOnInData) fOnInData(this, fValue, fTrigger, valid);
}
