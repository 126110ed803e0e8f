/*
 * Records bus traffic entries, each a kind letter and its bytes, and passes each entry to an
 * optional observer. Entries are kept only while logging is enabled, and Take hands them over and
 * empties the list.
 */
#include "sim/traffic_log.h"

#include <cstdio>
#include <utility>

void TrafficLog::Record(char kind, const uint8_t* bytes, std::size_t size) {
  TrafficEntry entry{kind, std::vector<uint8_t>(bytes, bytes + size)};
  std::function<void(const TrafficEntry&)> observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    if (enabled_) entries_.push_back(entry);
  }
  // The observer runs after the lock is released, so it may call back into the log without
  // deadlocking.
  if (observer) observer(entry);
}

void TrafficLog::SetObserver(std::function<void(const TrafficEntry&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<TrafficEntry> TrafficLog::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(entries_, {});
}

void TrafficLog::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  if (!enabled) entries_.clear();
}

std::string HexDump(const std::vector<TrafficEntry>& entries) {
  std::string text;
  for (const TrafficEntry& e : entries) {
    text += e.kind;
    for (uint8_t b : e.bytes) {
      char hex[4];
      // Each byte becomes a space and two hex digits; for example, kind 'W' with bytes 0x00 and
      // 0x1F gives the line "W 00 1F".
      std::snprintf(hex, sizeof hex, " %02X", b);
      text += hex;
    }
    text += '\n';
  }
  return text;
}
