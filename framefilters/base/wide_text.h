#pragma once
// UTF-16 text of the module's records and the narrow-wide conversion of parameter snapshots.
#include "com/wide_string.h"
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corefilters {

// Copies at most N - 1 code units and zero-fills the rest, so the field is always terminated.
template <std::size_t N>
void copyToField(WideStringView text, WCHAR (&field)[N]) {
  std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : WCHAR{0};
}

// Through the C runtime's multibyte conversion of the current locale; nullopt when a character
// has no form on the other side.
std::optional<std::string> narrowText(WideStringView wide);
std::optional<WideString> widenText(std::string_view narrow);

}  // namespace corefilters
