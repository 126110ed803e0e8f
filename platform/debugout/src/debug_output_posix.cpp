/*
 * Keeps each OutputDebugStringW text in a mutex-guarded deque capped at kKeptEntries, dropping the
 * oldest, and first echoes it to standard error when asked; Captured copies the deque and Clear
 * empties it.
 */
#include "debugout/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

std::mutex sink_mutex;
// A function-local static is built on first use, whatever the order in which other files start up.
std::deque<std::u16string>& Sink() {
  static std::deque<std::u16string> sink;
  return sink;
}

bool EchoToStderr() {
  // Read on every call, so setting the variable takes effect at once.
  const char* mode = std::getenv("XYLOMET_DEBUG_OUTPUT");
  return mode && std::strcmp(mode, "stderr") == 0;
}

}  // namespace

extern "C" void OutputDebugStringW(const char16_t* text) {
  if (!text) return;
  std::u16string line(text);
  // Written as given, outside the lock, without an added newline.
  if (EchoToStderr()) std::fputs(debugout::ToUtf8(line).c_str(), stderr);
  std::lock_guard lock(sink_mutex);
  auto& sink = Sink();
  sink.push_back(std::move(line));
  if (sink.size() > debugout::kKeptEntries) sink.pop_front();
}

namespace debugout {

std::vector<std::u16string> Captured() {
  std::lock_guard lock(sink_mutex);
  return {Sink().begin(), Sink().end()};
}

void Clear() {
  std::lock_guard lock(sink_mutex);
  Sink().clear();
}

// Each unit is encoded on its own; surrogate pairs are not joined, so characters beyond the BMP
// become two three-byte sequences.
std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace debugout
