#pragma once
// GUIDs: the system's type, with our conversions to and from the registry's spelling.
#include <optional>
#include <string>

#include "com/types.h"
// after windows.h, which it builds on
#include <cguid.h>

constexpr GUID MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t b0, std::uint8_t b1,
                        std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                        std::uint8_t b7) {
  return GUID{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, the registry's spelling.
std::string GuidToString(const GUID& guid);
// Accepts the braced form in either letter case; nothing else.
std::optional<GUID> GuidFromString(const std::string& text);
