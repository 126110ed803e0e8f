/*
 * Converts GUIDs to and from the registry's braced upper-case text. Parsing reads the 16 hex pairs
 * in text order, then assembles Data1 to Data3 most significant byte first, which matches the
 * order GuidToString prints regardless of host byte order; Data4 is taken byte for byte.
 */
#include "com/guid.h"

#include <cctype>
#include <cstdio>

std::string GuidToString(const GUID& g) {
  // 38 characters plus the terminating zero.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1), g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

std::optional<GUID> GuidFromString(const std::string& text) {
  // Positions of the 32 hexadecimal digits inside "{8-4-4-4-12}".
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  // Dashes follow the 8-, 4-, 4- and 4-digit groups: 1 + 8 = 9, then 14, 19 and 24.
  for (std::size_t dash : {9u, 14u, 19u, 24u})
    if (text[dash] != '-') return std::nullopt;
  std::uint8_t bytes[16];
  std::size_t pos = 1;
  for (auto& byte : bytes) {
    // Pairs start at odd offsets, so this lands exactly on the four dashes checked above; after
    // four bytes pos is 9 and skips to 10.
    if (text[pos] == '-') ++pos;
    auto nibble = [&](char c) -> int {
      // Either letter case is accepted; anything else rejects the whole string.
      if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
      return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    };
    int hi = nibble(text[pos]), lo = nibble(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    byte = static_cast<std::uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  GUID g;
  // Text beginning "{01020304" gives Data1 0x01020304.
  g.Data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
  g.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  g.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}
