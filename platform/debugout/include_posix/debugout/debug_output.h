#pragma once
// Text for an attached debugger. Lines are kept in memory for whoever reads them (tests, tools)
// and echoed to standard error when XYLOMET_DEBUG_OUTPUT=stderr.
#include <cstddef>
#include <string>
#include <vector>

extern "C" void OutputDebugStringW(const char16_t* text);

namespace debugout {

// Everything written since the last Clear, one entry per call. At most kKeptEntries are kept
// (the oldest are dropped first).
inline constexpr std::size_t kKeptEntries = 10000;
std::vector<std::u16string> Captured();
void Clear();

std::string ToUtf8(const std::u16string& text);

}  // namespace debugout
