#pragma once
// Times each Transform and reports it to an attached debugger (a line per frame with running
// means) and to the graph's statistics, as the "Profiling" registry value asks.
#include <cstdint>
#include <string>

#include "com/wide_string.h"
#include "dshow/interfaces.h"

namespace prism {

// The "Profiling" value (HKCU "Software\Lumetra"): read at the first use in the process and kept.
//   bit 0: statistic per frame in the graph, bit 1: debug line per frame; any bit: timing on.
std::uint32_t ProcessProfilingValue();
std::uint32_t ReadProfilingValue();

inline constexpr std::uint32_t kProfileToGraph = 1;
inline constexpr std::uint32_t kProfileToDebugger = 2;

// Whole microseconds between two counter readings; for counters slower than 1 MHz the
// multiplication comes first so the divisor never becomes zero.
std::int64_t MicrosecondsBetween(std::int64_t start, std::int64_t now, std::int64_t frequency);

class FrameProfiler {
 public:
  using ValueSource = std::uint32_t (*)();
  explicit FrameProfiler(ValueSource profiling = ProcessProfilingValue) : profiling_(profiling) {}

  void Start();
  void Stop(IFilterGraph* graph, LPCWSTR filter_name);
  void Reset() { total_ = frames_ = window_ = 0; }

  std::int64_t total() const { return total_; }
  std::int64_t frames() const { return frames_; }
  std::int64_t window() const { return window_; }

 private:
  ValueSource profiling_;
  std::int64_t total_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t window_ = 0;
  std::int64_t start_ = 0;
};

// The texts, cut at 255 characters.
WideString ProfilingLine(LPCWSTR filter_name, std::int64_t frame, std::int64_t t, std::int64_t mid,
                             std::int64_t mid20);
WideString StatisticName(LPCWSTR filter_name);

}  // namespace prism
