#pragma once
// TXUSBQuadrel: the encoder interface component. It finds the Quadrel box (legacy box through
// the legacy driver, version-3 box through the IO-Warrior library), programs its 24-bit counter
// and polls count and trigger on TFetchThread. Each poll reaches the UI thread through OnInData
// as (value, triggered, valid); Value is the count about the zero point 0x7F0000.
//
// Create, use and destroy it on the UI thread (the thread of the Qt event loop): the counter
// initialisation and every delivery run there while the polling thread waits for them.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "io_library.h"
#include "platform/system_info.h"
#include "quadrel_bus.h"
#include "ui_hand_over.h"

class LegacyUsbDriver;
class TXUSBQuadrel;

// Where the component finds its device layers: the folder the IO library is loaded from (by
// its file name) and the legacy-driver layer. The simulated table hands in its own.
struct TQuadrelEnvironment {
  std::string ioLibraryFolder;
  LegacyUsbDriver* legacyDriver = nullptr;  // not owned; outlives the component
};

using TInDataEvent =
    std::function<void(TXUSBQuadrel* Sender, int32_t value, bool triggered, bool valid)>;

class TFetchThread {
 public:
  TFetchThread(TXUSBQuadrel* quadrel, bool init);
  ~TFetchThread();  // asks the thread to stop and joins it (the owner serves hand-overs first)
  void Start();
  void RequestStop();
  bool Finished() const { return finished_; }  // read under the hand-over's lock
  NativeThreadId ThreadId() const { return threadId_; }

  TDatagram Datagram;      // the last read; touched by the UI thread only inside a hand-over
  TXUSBQuadrel* Quadrel;
  std::atomic<int32_t> NewValue{0};  // count to preset, written before Change is set
  std::atomic<bool> Change{false};
  std::atomic<bool> Init{false};

 private:
  void Execute();
  void Idle(int milliseconds);

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex idleMutex_;
  std::condition_variable idleWake_;
  bool finished_ = false;
  std::atomic<NativeThreadId> threadId_{0};
};

class TXUSBQuadrel {
 public:
  static constexpr int32_t kZeroCount = 0x7F0000;

  explicit TXUSBQuadrel(TQuadrelEnvironment environment);
  ~TXUSBQuadrel();
  TXUSBQuadrel(const TXUSBQuadrel&) = delete;
  TXUSBQuadrel& operator=(const TXUSBQuadrel&) = delete;

  // Sets the counting mode (1 x1, 2 x2, 3 x4) and requests the counter initialisation.
  void Initialize(uint8_t quadMode);
  int32_t GetLastError() const { return USBError(); }
  // Runs the box detection on the calling thread; `Restart` has no effect.
  bool CheckConnection(bool Restart);
  // Replaces the polling thread by a new one that detects the box again and initialises it.
  void TotalReset();

  bool Direction() const { return fDirection; }
  void SetDirection(bool direction) { fDirection = direction; }
  uint8_t RawA() const { return fa; }
  uint8_t RawB() const { return fb; }
  uint8_t RawC() const { return fc; }
  int32_t Value() const { return fValue; }
  // Requests a preset of the counter to this position at the next polling cycle. A position
  // whose count lies outside the 24-bit counter is refused (false) and changes nothing.
  bool SetValue(int32_t value);
  int32_t RawValue() const { return fRawValue; }
  bool Active() const;
  uint8_t Quadmode() const { return fQuadMode; }
  void SetQuadmode(uint8_t) {}  // the mode is set through Initialize
  int32_t USBError() const;
  const TInDataEvent& OnInData() const { return fOnInData; }
  void SetOnInData(TInDataEvent handler) { fOnInData = std::move(handler); }
  bool Trigger() const { return fTrigger; }
  void SetTrigger(bool trigger) { fTrigger = trigger; }
  int32_t QuadrelType() const;
  QString FriendlyName() const;
  int32_t WaitState() const { return waitState_; }
  void SetWaitState(int32_t milliseconds) { waitState_ = milliseconds; }
  int32_t ThreadIdle() const { return threadIdle_; }
  void SetThreadIdle(int32_t milliseconds) { threadIdle_ = milliseconds; }
  uint8_t Priority() const { return fPriority; }
  // Applies the choice to the running polling thread at once (later threads take it as they
  // start). False when the system refused it: raising a priority may need rights.
  bool SetPriority(uint8_t priority);

  // Details of the version-3 box found.
  QString Serial() const;
  uint32_t PID() const;
  int32_t IOWDeviceIndex() const;
  int32_t IOWDeviceCount() const;
  bool ValidData() const { return validData_; }
  // The IO library file looked for, and whether it loaded.
  const std::string& IoLibraryPath() const { return ioLibraryPath_; }
  bool IoLibraryLoaded() const { return library_.Loaded(); }
  // Errors raised while a poll was handled on the UI thread; polling goes on after them.
  void SetOnError(std::function<void(const QString&)> handler) { onError_ = std::move(handler); }
  // The polling thread's system identity (for its priority).
  NativeThreadId PollingThreadId() const;

 private:
  friend class TFetchThread;
  void Detect();
  void RunCounterInitialisation();
  void PresetCounter(int32_t count);
  void ReadCount(TDatagram& datagram);
  void Deliver(const TDatagram& datagram);
  void HandOver(const std::function<void()>& task);
  void StartThread(bool init);
  void StopThread();
  void ApplyPriorityTo(NativeThreadId thread);

  // Published fields (UI thread).
  uint8_t fa = 0, fb = 0, fc = 0;
  std::atomic<uint8_t> fQuadMode{1};
  bool fDirection = false;
  bool fTrigger = false;
  int32_t fValue = 0;
  int32_t fRawValue = kZeroCount;
  TInDataEvent fOnInData;
  std::atomic<uint8_t> fPriority{1};

  // What detection found; written by the detecting thread under infoMutex_.
  mutable std::mutex infoMutex_;
  bool fActive = false;
  int32_t fUSBError = 0;
  int32_t fQuadrelType = 0;
  QString fSerial;
  QString fFriendlyName = QStringLiteral("n/c");
  uint32_t fPID = 0;
  int32_t fIOWDeviceIndex = 0;
  int32_t fIOWDeviceCount = 0;

  // Device state.
  TQuadrelEnvironment environment_;
  std::string ioLibraryPath_;
  TIowKitLibrary library_;
  std::atomic<int> waitState_{20};
  std::atomic<int> threadIdle_{50};
  std::recursive_mutex busMutex_;  // one bus transaction at a time
  TQuadrelBus bus_;
  std::atomic<bool> validData_{false};
  bool detected_ = false;  // under the hand-over's lock
  std::function<void(const QString&)> onError_;

  TUiHandOver handOver_;
  std::unique_ptr<TFetchThread> FetchThread;
};
