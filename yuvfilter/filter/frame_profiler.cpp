/*
 * Times each Transform with the performance counter between Start and Stop, and reports the time
 * as the flags from the profiler's value source ask. One flag writes a debug line per frame with
 * the running mean and the mean over the current window of up to 20 frames; the other adds the
 * time to a statistic of the graph. Start and Stop both return at once when the flags are zero.
 * Start must run before Stop so that start_ holds this frame's reading.
 */
#include "yuvfilter/filter/frame_profiler.h"

#include <cstdio>

#include "com/bstr.h"
#include "debugout/debug_output.h"
#include "debugout/performance_counter.h"
#include "dshow/interfaces.h"
#include "registry/registry.h"

namespace prism {
namespace {

// Widen stops after this many characters, so both texts are cut at 255 whatever snprintf wrote.
constexpr std::size_t kMaxText = 255;

std::string Narrow(LPCWSTR text) {
  std::string out;
  // A null text gives an empty string, and any character outside ASCII becomes '?'.
  for (; text && *text; ++text) out += static_cast<char>(*text < 0x80 ? *text : '?');
  return out;
}

WideString Widen(const char* text) {
  WideString out;
  for (; *text && out.size() < kMaxText; ++text) out += static_cast<WCHAR>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

// A missing value, or one that is not a DWORD, gives 0, which turns profiling off.
std::uint32_t ReadProfilingValue() {
  const auto value = registry::GetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "Profiling");
  if (!value) return 0;
  return value->AsDword().value_or(0);
}

std::uint32_t ProcessProfilingValue() {
  // A function-local static is read once, at the first call, so later changes to the registry
  // value are not seen by this process.
  static const std::uint32_t value = ReadProfilingValue();
  return value;
}

std::int64_t MicrosecondsBetween(std::int64_t start, std::int64_t now, std::int64_t frequency) {
  if (frequency <= 0) return 0;
  const std::int64_t ticks = now - start;
  // With a 10 MHz counter the divisor is 10, so 25000 ticks give 2500 µs.
  if (frequency >= 1000000) return ticks / (frequency / 1000000);
  // Splitting into whole seconds and remainder keeps ticks * 1000000 from overflowing: at 1000 Hz,
  // 2500 ticks give 2 * 1000000 + 500 * 1000000 / 1000 = 2500000 µs.
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

WideString ProfilingLine(LPCWSTR filter_name, std::int64_t frame, std::int64_t t, std::int64_t mid,
                             std::int64_t mid20) {
  char text[1024];
  std::snprintf(text, sizeof text, "%s : Instance=%s frame=%lld, transT=%lld, midT=%lld, mid20T=%lld\n",
                Narrow(filter_name).c_str(), "", static_cast<long long>(frame), static_cast<long long>(t),
                static_cast<long long>(mid), static_cast<long long>(mid20));
  return Widen(text);
}

WideString StatisticName(LPCWSTR filter_name) {
  char text[1024];
  std::snprintf(text, sizeof text, "%s time per frame in mikroseconds.", Narrow(filter_name).c_str());
  return Widen(text);
}

void FrameProfiler::Start() {
  if (profiling_() == 0) return;
  LARGE_INTEGER start{};
  QueryPerformanceCounter(&start);
  start_ = start.QuadPart;
}

void FrameProfiler::Stop(IFilterGraph* graph, LPCWSTR filter_name) {
  const std::uint32_t flags = profiling_();
  if (flags == 0) return;
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t t = MicrosecondsBetween(start_, now.QuadPart, frequency.QuadPart);

  if (flags & kProfileToDebugger) {
    // The window restarts before frames 1, 21, 41 and so on, so n is that frame's place in its
    // window: frame 20 gives n = 20, frame 21 gives n = 1.
    if (frames_ % 20 == 0) window_ = 0;
    ++frames_;
    total_ += t;
    window_ += t;
    const std::int64_t n = (frames_ - 1) % 20 + 1;
    OutputDebugStringW(ProfilingLine(filter_name, frames_, t, total_ / frames_, window_ / n).c_str());
  }

  if ((flags & kProfileToGraph) && graph) {
    IAMStats* stats = nullptr;
    // A graph without IAMStats skips the statistic without an error.
    if (FAILED(graph->QueryInterface(IID_IAMStats, reinterpret_cast<void**>(&stats))) || !stats) return;
    BSTR name = SysAllocString(StatisticName(filter_name).c_str());
    LONG index = 0;
    // The second argument of 1 asks IAMStats to create the statistic when the name is new. The
    // result is not checked, so index stays 0 on failure.
    stats->GetIndex(name, 1, &index);
    stats->AddValue(index, static_cast<double>(t));
    SysFreeString(name);
    stats->Release();
  }
}

}  // namespace prism
