#include "sim/table_state.h"

#include <chrono>
#include <new>
#include <thread>

#include "table_state_mapping.h"

SharedTableState::SharedTableState(TableStateRecord* record, std::unique_ptr<Mapping> mapping,
                                   std::string name)
    : record_(record), mapping_(std::move(mapping)), name_(std::move(name)) {}

SharedTableState::~SharedTableState() {
  if (!mapping_) delete record_;
  // Otherwise the mapping unmaps the record (and, for its creator, removes the name).
}

std::unique_ptr<SharedTableState> SharedTableState::CreatePrivate() {
  return std::unique_ptr<SharedTableState>(new SharedTableState(new TableStateRecord, nullptr, {}));
}

std::unique_ptr<SharedTableState> SharedTableState::CreateNamed(const std::string& name) {
  void* memory = nullptr;
  std::unique_ptr<Mapping> mapping = Mapping::Create(name, sizeof(TableStateRecord), &memory);
  if (!mapping) return nullptr;
  auto* record = new (memory) TableStateRecord;
  record->magic = TableStateRecord::kMagic;
  return std::unique_ptr<SharedTableState>(new SharedTableState(record, std::move(mapping), name));
}

std::unique_ptr<SharedTableState> SharedTableState::OpenNamed(const std::string& name) {
  void* memory = nullptr;
  std::unique_ptr<Mapping> mapping = Mapping::Open(name, sizeof(TableStateRecord), &memory);
  if (!mapping) return nullptr;
  auto* record = static_cast<TableStateRecord*>(memory);
  if (record->magic.load() != TableStateRecord::kMagic) return nullptr;
  return std::unique_ptr<SharedTableState>(new SharedTableState(record, std::move(mapping), name));
}

void SharedTableState::RemoveName() {
  if (mapping_) mapping_->RemoveName();
}

int64_t SharedTableState::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SharedTableState::LogBusEvent(char kind) {
  BusEventLog& log = record_->busEvents;
  const uint64_t index = log.reserved.fetch_add(1, std::memory_order_relaxed);
  BusEventLog::Event& e = log.events[index % BusEventLog::kCapacity];
  e.timeNs = NowNs();
  e.kind = static_cast<uint32_t>(kind);
  // Published in slot order, so a reader never meets a slot that is still being written; the
  // writers (the box's polling, the motors' drive) hold a slot for a few instructions only.
  uint64_t expected = index;
  while (!log.count.compare_exchange_weak(expected, index + 1, std::memory_order_release,
                                          std::memory_order_relaxed)) {
    expected = index;
    std::this_thread::yield();
  }
}

// The stage lock is held for a few instructions only; a waiter yields rather than sleeps.
template <typename Use>
auto SharedTableState::WithStage(Use use) const {
  std::atomic<uint32_t>& lock = record_->stageLock;
  uint32_t expected = 0;
  while (!lock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
    expected = 0;
    std::this_thread::yield();
  }
  struct Unlock {
    std::atomic<uint32_t>& lock;
    ~Unlock() { lock.store(0, std::memory_order_release); }
  } unlock{lock};
  return use(*record_, NowNs());
}

namespace {
// Folds the motion since the last change into the position, so a new speed starts from now.
void Settle(TableStateRecord& r, int64_t now) {
  r.positionMm += r.speedMmPerSecond * static_cast<double>(now - r.sinceNs) * 1e-9;
  r.sinceNs = now;
}
}  // namespace

double SharedTableState::StagePositionMm() const {
  return WithStage([](TableStateRecord& r, int64_t now) {
    return r.positionMm + r.speedMmPerSecond * static_cast<double>(now - r.sinceNs) * 1e-9;
  });
}

void SharedTableState::MoveStageBy(double mm) {
  WithStage([mm](TableStateRecord& r, int64_t now) {
    Settle(r, now);
    r.positionMm += mm;
    return 0;
  });
}

void SharedTableState::MoveStageTo(double mm) {
  WithStage([mm](TableStateRecord& r, int64_t now) {
    Settle(r, now);
    r.positionMm = mm;
    return 0;
  });
}

void SharedTableState::SetStageSpeed(double mmPerSecond) {
  WithStage([mmPerSecond](TableStateRecord& r, int64_t now) {
    Settle(r, now);
    r.speedMmPerSecond = mmPerSecond;
    return 0;
  });
}

double SharedTableState::StageSpeed() const {
  return WithStage([](TableStateRecord& r, int64_t) { return r.speedMmPerSecond; });
}
