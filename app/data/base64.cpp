#include "app/data/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

template <typename Char>
int SextetOf(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  return code < 256 ? kDecode[code] : -1;
}

template <typename Char>
std::optional<std::vector<uint8_t>> Decode(std::span<const Char> text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const int a = SextetOf(text[i]);
    const int b = SextetOf(text[i + 1]);
    const int c = SextetOf(text[i + 2]);
    const int d = SextetOf(text[i + 3]);
    if (a < 0 || b < 0) return std::nullopt;
    const bool last = i + 4 == text.size();
    const bool padC = text[i + 2] == Char('=');
    const bool padD = text[i + 3] == Char('=');
    // Padding ends the stream: a padded group anywhere else would splice bytes silently.
    if ((padC || padD) && !last) return std::nullopt;
    if ((c < 0 && !padC) || (d < 0 && !padD) || (padC && !padD)) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
    if (padC) break;
    bytes.push_back(static_cast<uint8_t>(((b & 0x0F) << 4) | (c >> 2)));
    if (padD) break;
    bytes.push_back(static_cast<uint8_t>(((c & 0x03) << 6) | d));
  }
  return bytes;
}

}  // namespace

QByteArray EncodeBase64Stream(std::span<const uint8_t> bytes) {
  QByteArray text((bytes.size() + 2) / 3 * 4, Qt::Uninitialized);
  char* out = text.data();
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *out++ = kAlphabet[(group >> 18) & 0x3F];
    *out++ = kAlphabet[(group >> 12) & 0x3F];
    *out++ = kAlphabet[(group >> 6) & 0x3F];
    *out++ = kAlphabet[group & 0x3F];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
    *out++ = kAlphabet[(group >> 18) & 0x3F];
    *out++ = kAlphabet[(group >> 12) & 0x3F];
    *out++ = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    *out++ = '=';
  }
  return text;
}

std::optional<std::vector<uint8_t>> DecodeBase64Text(std::span<const char> text) {
  return Decode(text);
}

std::optional<std::vector<uint8_t>> DecodeBase64Text(std::span<const char16_t> text) {
  return Decode(text);
}
