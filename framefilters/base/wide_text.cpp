/*
 * Converts between UTF-16 code units and the locale's multibyte text one step at a time, carrying
 * the shift state across steps.
 */
#include "base/wide_text.h"

#include <climits>
#include <cuchar>
#include <cwchar>

namespace corefilters {

std::optional<std::string> narrowText(WideStringView wide) {
  std::string out;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (WCHAR unit : wide) {
    std::size_t n = std::c16rtomb(bytes, unit, &state);
    // -1 means no narrow form. A lone high surrogate writes 0 bytes and waits in the state for its
    // pair.
    if (n == static_cast<std::size_t>(-1)) return std::nullopt;
    out.append(bytes, n);
  }
  return out;
}

std::optional<WideString> widenText(std::string_view narrow) {
  WideString out;
  std::mbstate_t state{};
  const char* next = narrow.data();
  const char* end = narrow.data() + narrow.size();
  while (next < end) {
    char16_t unit = 0;
    std::size_t n = std::mbrtoc16(&unit, next, static_cast<std::size_t>(end - next), &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return std::nullopt;
    // -3 means the unit came from the stored state and no input was consumed, so next is not
    // advanced.
    if (n == static_cast<std::size_t>(-3)) {  // the second half of a surrogate pair
      out.push_back(unit);
      continue;
    }
    // A null character ends the conversion, and whatever follows it is dropped; -2 above is an
    // incomplete character at the end.
    if (n == 0) break;
    out.push_back(unit);
    next += n;
  }
  return out;
}

}  // namespace corefilters
