#pragma once
// What the operator's side of the measuring table and the program's simulated devices share:
// the stage (its position and the speed the motor drives it at), the trigger button, the
// mechanics (encoder resolution, spindle hub), the sample's seed and ring count, the tones the
// operator heard and the motor controller's channels. The simulator window runs in a process of
// its own and maps the same record as the program, so a busy or modal program never holds up the
// crank or the trigger; the program's simulated boxes read the record at every bus access, in
// real time.
//
// The record lives in shared memory; every field is a lock-free atomic or is guarded by the
// record's spin lock, both of which work between processes. Times are steady-clock nanoseconds,
// one clock for every process on the machine.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// What the devices on the table saw of the program, for measuring scripts: the time of each
// count latch ('L'), each preset loaded into the counter ('P'), the first pin read of a latch
// that showed the trigger pressed ('T'), and each motor channel starting ('X', 'Y', 'Z' for
// channels 0 to 2) and stopping ('x', 'y', 'z'). A ring of the last kCapacity events; `count`
// counts every event ever published, so a reader knows what it missed; `reserved` hands out the
// slots to the writers.
struct BusEventLog {
  static constexpr uint32_t kCapacity = 4096;
  struct Event {
    std::atomic<int64_t> timeNs{0};
    std::atomic<uint32_t> kind{0};
  };
  std::atomic<uint64_t> reserved{0};
  std::atomic<uint64_t> count{0};
  Event events[kCapacity];
};

// The motor controller of the simulated table as the simulator window shows it. The program's
// simulated controller publishes its channels here at every tick of its drive and every change
// of its lines, and follows the cable the window plugs in or pulls (`cableWanted`).
struct MotorControllerRecord {
  struct Channel {
    std::atomic<uint32_t> powered{0};
    std::atomic<uint32_t> direction{0};  // 1: the axis moves towards larger positions
    std::atomic<uint32_t> running{0};    // stepping now
    std::atomic<double> stepRate{0};     // programmed steps per second
    std::atomic<int64_t> steps{0};       // position of the axis in steps
  };
  static_assert(std::atomic<double>::is_always_lock_free);
  std::atomic<uint32_t> present{0};  // the program runs a simulated controller
  std::atomic<uint32_t> pluggedIn{0};
  std::atomic<uint32_t> cableWanted{0};
  Channel channels[3];
};

struct TableStateRecord {
  static constexpr uint32_t kMagic = 0x584D5433;  // "XMT3"

  std::atomic<uint32_t> magic{0};
  std::atomic<int64_t> ownerPid{0};
  std::atomic<uint32_t> sampleSeed{0};
  std::atomic<int32_t> ringCount{0};
  std::atomic<int32_t> encoderResolution{100};
  std::atomic<int32_t> spindleHubMm{1};
  std::atomic<uint32_t> triggerPressed{0};
  std::atomic<int64_t> tonesHeard{0};
  std::atomic<uint64_t> lastTone{0};  // frequency in the high half, duration in the low half

  // The stage, under `stageLock`: its position at `sinceNs` and the speed it moves at from then.
  std::atomic<uint32_t> stageLock{0};
  double positionMm = 0;
  double speedMmPerSecond = 0;
  int64_t sinceNs = 0;

  BusEventLog busEvents;
  MotorControllerRecord motors;
};

class SharedTableState {
 public:
  // A record of this process alone (tests, tools).
  static std::unique_ptr<SharedTableState> CreatePrivate();
  // A record other processes can open by `name`; it is removed when this object goes.
  static std::unique_ptr<SharedTableState> CreateNamed(const std::string& name);
  // Opens a record another process created; null when there is none of that name.
  static std::unique_ptr<SharedTableState> OpenNamed(const std::string& name);
  // Takes the name away, so no other process opens the record and nothing is left behind
  // however the processes end; those that have it mapped keep it.
  void RemoveName();
  // A name for a new record of this process, unlike any other on the machine.
  static std::string NewName();
  static int64_t CurrentProcessId();
  // Whether the process that created a record still runs (a window outliving a killed program
  // closes itself).
  static bool ProcessAlive(int64_t pid);

  ~SharedTableState();
  SharedTableState(const SharedTableState&) = delete;
  SharedTableState& operator=(const SharedTableState&) = delete;

  TableStateRecord& Record() { return *record_; }
  const TableStateRecord& Record() const { return *record_; }
  const std::string& Name() const { return name_; }

  // The stage: where it is now, a relative move (crank), an absolute move, and the motor's
  // speed from now on (positive advances along the sample).
  double StagePositionMm() const;
  void MoveStageBy(double mm);
  void MoveStageTo(double mm);
  void SetStageSpeed(double mmPerSecond);
  double StageSpeed() const;

  static int64_t NowNs();

  // Any thread of the process that created the record may log.
  void LogBusEvent(char kind);
  // Calls `use(timeNs, kind)` for every event logged since `*next` and moves `*next` on; events
  // overwritten before they were read are skipped.
  template <typename Use>
  void ReadBusEvents(uint64_t* next, Use use) const {
    const BusEventLog& log = record_->busEvents;
    const uint64_t end = log.count.load(std::memory_order_acquire);
    if (end - *next > BusEventLog::kCapacity) *next = end - BusEventLog::kCapacity;
    for (; *next < end; ++*next) {
      const BusEventLog::Event& e = log.events[*next % BusEventLog::kCapacity];
      use(e.timeNs.load(), static_cast<char>(e.kind.load()));
    }
  }

 private:
  struct Mapping;
  SharedTableState(TableStateRecord* record, std::unique_ptr<Mapping> mapping, std::string name);
  template <typename Use>
  auto WithStage(Use use) const;

  TableStateRecord* record_;
  std::unique_ptr<Mapping> mapping_;
  std::string name_;
};
