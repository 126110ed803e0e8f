/*
 * Turns the raw bytes of an exchange file into Unicode lines and provides the small text helpers
 * the readers use. ExchangeLines drops a leading byte order mark and decodes strict UTF-8. If any
 * sequence is invalid, it decodes the whole input again byte by byte as Windows-1252, then splits
 * on CR, LF or CRLF. ToUtf8, Trimmed, Lowered and WholeNumber convert, strip, case-fold and parse
 * single fields, and ExchangeIssue::Text formats an error as file, optional line and reason.
 */
#include "app/dating/exchange_text.h"

#include <array>

std::string ExchangeIssue::Text() const {
  std::string text = File;
  if (Line > 0) text += ":" + std::to_string(Line);
  return text + ": " + Reason;
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to themselves as C1 controls.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes strict UTF-8 (no overlongs, no surrogates); false on the first invalid sequence.
bool DecodeUtf8(std::string_view bytes, std::u32string& out) {
  out.clear();
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; minimum = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; minimum = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; minimum = 0x10000; }
    else return false;
    // The extra continuation bytes must all lie inside the input. A lead byte at the very end
    // fails.
    if (i + static_cast<size_t>(extra) >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms, for example C0 80 decoding to 0. Code points above
    // 0x10FFFF and surrogate halves are also rejected.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::u32string DecodeCp1252(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Only 0x80..0x9F go through the table. Every other byte equals its Unicode code point.
    out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
  }
  return out;
}

}  // namespace

std::vector<std::u32string> ExchangeLines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::u32string text;
  // The fallback decodes from the start, so a single invalid byte anywhere switches the whole file
  // to Windows-1252.
  if (!DecodeUtf8(bytes, text)) text = DecodeCp1252(bytes);
  std::vector<std::u32string> lines;
  std::u32string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR directly followed by LF ends one line, not two, so CRLF and LF files split alike.
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // A final line without a terminator is kept, while a terminator at the very end adds no empty
  // line: "a\nb" and "a\nb\n" both give two lines.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // Each branch writes the shortest UTF-8 form, for example U+00E9 as C3 A9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u32string Trimmed(std::u32string_view text) {
  // Only spaces and tabs are stripped; other whitespace stays.
  const auto blank = [](char32_t c) { return c == U' ' || c == U'\t'; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return std::u32string(text.substr(begin, end - begin));
}

std::u32string Lowered(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out)
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  return out;
}

std::optional<long long> WholeNumber(std::u32string_view text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == U'-';
  if (negative) i = 1;
  // An empty text or a lone "-" has no digits. At most 15 digits keeps the value below 10^15, so
  // the accumulation cannot overflow a long long.
  if (i >= text.size() || text.size() - i > 15) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    // A plus sign, blank or any other non-digit makes the whole field invalid.
    if (text[i] < U'0' || text[i] > U'9') return std::nullopt;
    value = value * 10 + static_cast<long long>(text[i] - U'0');
  }
  return negative ? -value : value;
}
