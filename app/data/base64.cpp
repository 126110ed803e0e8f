#include "app/data/base64.h"

#include <array>

#include "app/data/base64_simd.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

const bool kVector = base64_simd::HasAvx2();

template <typename Char>
int SextetOf(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  return code < 256 ? kDecode[code] : -1;
}

// Decodes the text's last `size` characters (a multiple of 4) into `out`; the text ends there,
// so padding is allowed in the last group only. Returns the bytes written, or -1.
template <typename Char>
long long DecodeTail(const Char* text, size_t size, uint8_t* out) {
  uint8_t* const start = out;
  for (size_t i = 0; i < size; i += 4) {
    const int a = SextetOf(text[i]);
    const int b = SextetOf(text[i + 1]);
    const int c = SextetOf(text[i + 2]);
    const int d = SextetOf(text[i + 3]);
    if (a < 0 || b < 0) return -1;
    const bool last = i + 4 == size;
    const bool padC = text[i + 2] == Char('=');
    const bool padD = text[i + 3] == Char('=');
    // Padding ends the stream: a padded group anywhere else would splice bytes silently.
    if ((padC || padD) && !last) return -1;
    if ((c < 0 && !padC) || (d < 0 && !padD) || (padC && !padD)) return -1;
    *out++ = static_cast<uint8_t>((a << 2) | (b >> 4));
    if (padC) break;
    *out++ = static_cast<uint8_t>(((b & 0x0F) << 4) | (c >> 2));
    if (padD) break;
    *out++ = static_cast<uint8_t>(((c & 0x03) << 6) | d);
  }
  return out - start;
}

// Whole blocks go to the vector code where it may run, the rest to the plain code.
template <typename Char>
std::optional<ByteVector> Decode(std::span<const Char> text, bool vector) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Every byte is written by the decoder below; the buffer is not zeroed first.
  ByteVector bytes(text.size() / 4 * 3);
  size_t done = 0;
  if constexpr (sizeof(Char) == 1) {
    // The last group may hold padding: it is always left to the plain code.
    if (vector && text.size() > 4) {
      done = base64_simd::DecodeBlocksAvx2(text.data(), text.size() - 4, bytes.data(), bytes.size());
      if (done == SIZE_MAX) return std::nullopt;
    }
  }
  const long long tail = DecodeTail(text.data() + done, text.size() - done, bytes.data() + done / 4 * 3);
  if (tail < 0) return std::nullopt;
  bytes.resize(done / 4 * 3 + static_cast<size_t>(tail));
  return bytes;
}

void Encode(std::span<const uint8_t> bytes, char* out, bool vector) {
  size_t i = vector ? base64_simd::EncodeBlocksAvx2(bytes.data(), bytes.size(), out) : 0;
  out += i / 3 * 4;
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
}

}  // namespace

QByteArray EncodeBase64Stream(std::span<const uint8_t> bytes) {
  QByteArray text(static_cast<qsizetype>(Base64Length(bytes.size())), Qt::Uninitialized);
  EncodeBase64Into(bytes, text.data());
  return text;
}

void EncodeBase64Into(std::span<const uint8_t> bytes, char* out) { Encode(bytes, out, kVector); }

std::optional<ByteVector> DecodeBase64Text(std::span<const char> text) {
  return Decode(text, kVector);
}

std::optional<ByteVector> DecodeBase64Text(std::span<const char16_t> text) {
  return Decode(text, false);
}

void EncodeBase64IntoPlain(std::span<const uint8_t> bytes, char* out) { Encode(bytes, out, false); }

std::optional<ByteVector> DecodeBase64Plain(std::span<const char> text) {
  return Decode(text, false);
}
