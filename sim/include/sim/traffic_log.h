#pragma once
// Every request a simulated device receives, in order, as raw bytes: tests compare the
// component's bus traffic byte for byte, and a dump of it explains a failure.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct TrafficEntry {
  char kind;  // 'W' write on pipe 0 / port write, 'S' special-mode write, 'R' read
  std::vector<uint8_t> bytes;
  bool operator==(const TrafficEntry&) const = default;
};

class TrafficLog {
 public:
  void Record(char kind, const uint8_t* bytes, std::size_t size);
  std::vector<TrafficEntry> Take();
  void SetEnabled(bool enabled);
  // Called with every request as it arrives, on the thread that made it (outside the log's lock).
  void SetObserver(std::function<void(const TrafficEntry&)> observer);

 private:
  std::mutex mutex_;
  bool enabled_ = true;
  std::vector<TrafficEntry> entries_;
  std::function<void(const TrafficEntry&)> observer_;
};

std::string HexDump(const std::vector<TrafficEntry>& entries);
