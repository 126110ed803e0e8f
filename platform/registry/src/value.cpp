/*
 * Builds and reads registry Values as raw bytes: strings as zero-terminated little-endian UTF-16,
 * DWORDs as four bytes low first, and binary data as given.
 */
#include "registry/registry.h"

#include "com/wide_string.h"

namespace registry {

Value Value::String(const std::string& utf8) {
  Value v;
  v.type = kString;
  std::u16string wide;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    // The lead byte fixes the continuation count. For "é" (C3 A9): extra is 1, cp is C3 & 1F = 03,
    // then 03<<6 | 29 = E9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    // Code points above the BMP split into a surrogate pair. For U+1F600, F600 gives D800+3D =
    // D83D and DC00+200 = DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (cp >> 10));
      wide += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      wide += static_cast<char16_t>(cp);
    }
  }
  wide += u'\0';
  for (char16_t ch : wide) {
    v.data.push_back(static_cast<std::uint8_t>(ch & 0xFF));
    v.data.push_back(static_cast<std::uint8_t>(ch >> 8));
  }
  return v;
}

Value Value::Dword(std::uint32_t x) {
  return Value{kDword, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
                        static_cast<std::uint8_t>(x >> 24)}};
}

Value Value::Binary(std::vector<std::uint8_t> bytes) { return Value{kBinary, std::move(bytes)}; }

std::optional<std::string> Value::AsString() const {
  if (type != kString || data.size() % 2 != 0) return std::nullopt;
  WideString text;
  // Decoding stops at the first zero unit, so the terminator and anything after it are dropped.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto unit = static_cast<WCHAR>(data[i] | data[i + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return WideToUtf8(text);
}

std::optional<std::uint32_t> Value::AsDword() const {
  if (data.size() != 4) return std::nullopt;
  // The bytes are read low first. Only the length is checked.
  return static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24);
}

}  // namespace registry
