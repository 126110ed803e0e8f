// Parameter snapshots: one line per parameter, "name=value", in the order the filter lists them.
// Long values are decimal, Boolean values "true" or "false". Names are UTF-8 with '%', '=',
// control and non-ASCII bytes written as %XX, so a snapshot is plain ASCII and survives any
// locale's narrow-wide conversion.
#include "com/wide_string.h"
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "grablib/grablib.h"
#include "grablib/parameter_ctrl.h"

namespace GrabLib {

namespace {

struct Parameter {
  WideString name;
  std::int32_t typeCode = ParamTypeLong;
};

std::vector<Parameter> listParameters(IParameterCtrl& ctrl) {
  std::vector<Parameter> list;
  ParameterDesc desc{};
  // Enumeration stops at the first index the filter answers false for; desc is reused between
  // calls.
  for (std::uint32_t i = 0; ctrl.getParameterDesc(i, &desc); ++i) {
    // Forces termination inside the 30-unit array, whatever the filter wrote.
    desc.name[29] = 0;
    list.push_back({WideString(desc.name), desc.typeCode});
  }
  return list;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encodeName(const WideString& name) {
  std::string utf8;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    // A high surrogate followed by a low one is joined into one code point; a lone surrogate is
    // encoded on its own as three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (name[++i] - 0xDC00);
    appendUtf8(utf8, c);
  }
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : utf8) {
    // '%', '=' and every byte outside printable ASCII become %XX, e.g. "a=b" gives "a%3Db" and "é"
    // gives "%C3%A9", so a name cannot split its line.
    if (b < 0x20 || b >= 0x7F || b == '%' || b == '=') {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::optional<WideString> decodeName(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    unsigned value = 0;
    // A '%' needs two more characters, and from_chars must consume exactly both as hex, so "%4" or
    // "%4G" fails the whole name.
    if (i + 2 >= text.size()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
    bytes += static_cast<char>(value);
    i += 2;
  }
  WideString out;
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the number of continuation bytes; a stray continuation byte or a byte of
    // 0xF8 or above gives -1 and fails.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Rejects a sequence cut off by the end of the name.
    if (extra < 0 || i + extra >= bytes.size()) return std::nullopt;
    // 0x3F >> extra keeps the lead byte's payload: 5 bits for two-byte, 4 for three-byte and 3 for
    // four-byte sequences.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    i += extra + 1;
    // Code points above 0xFFFF become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<WCHAR>(0xD800 + (c >> 10));
      out += static_cast<WCHAR>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<WCHAR>(c);
    }
  }
  return out;
}

struct Entry {
  WideString name;
  VARIANT value;  // value-initialised below: VT_EMPTY
};

// The whole snapshot checked against the filter's parameters before anything is set.
std::optional<std::vector<Entry>> parse(const char* snapshot, const std::vector<Parameter>& parameters) {
  std::vector<Entry> entries;
  std::string_view rest(snapshot);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A trailing '\r' is dropped, so CRLF text parses too; empty lines are skipped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    auto name = decodeName(line.substr(0, equals));
    if (!name) return std::nullopt;
    std::string_view text = line.substr(equals + 1);
    const Parameter* parameter = nullptr;
    // If the filter lists a name twice, the kind of the last listing is used; duplicate snapshot
    // lines are both kept and set in order.
    for (const auto& p : parameters)
      if (p.name == *name) parameter = &p;
    if (!parameter) return std::nullopt;
    Entry entry{*name, VARIANT()};
    if (parameter->typeCode == ParamTypeBoolean) {
      // Only the exact words "true" and "false" are taken.
      if (text != "true" && text != "false") return std::nullopt;
      entry.value.vt = VT_BOOL;
      entry.value.boolVal = text == "true" ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      std::int32_t number = 0;
      auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
      // The whole text must be a decimal number in 32-bit range; empty text, trailing characters,
      // out-of-range values and a leading '+' fail.
      if (ec != std::errc() || stop != text.data() + text.size() || text.empty()) return std::nullopt;
      entry.value.vt = VT_I4;
      entry.value.lVal = number;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::string saveFrameFilterData(IParameterCtrl* ctrl) {
  if (!ctrl) return {};
  std::string text;
  for (const Parameter& p : listParameters(*ctrl)) {
    VARIANT value;
    VariantInit(&value);
    // The kind is preset as a type hint before the filter fills the value.
    value.vt = p.typeCode == ParamTypeBoolean ? VT_BOOL : VT_I4;
    // One unreadable parameter empties the whole snapshot rather than leaving a partial one.
    if (ctrl->getValue(p.name.c_str(), &value) != ParamOk) {
      VariantClear(&value);
      return {};
    }
    text += encodeName(p.name);
    text += '=';
    if (p.typeCode == ParamTypeBoolean) {
      VARIANT b;
      VariantInit(&b);
      // Converting lets a filter return another VARIANT type; a Long of 12 and a Boolean true give
      // lines like "Gain=12" and "Auto=true".
      if (FAILED(VariantChangeType(&b, &value, 0, VT_BOOL))) return {};
      text += b.boolVal != VARIANT_FALSE ? "true" : "false";
    } else {
      VARIANT n;
      VariantInit(&n);
      if (FAILED(VariantChangeType(&n, &value, 0, VT_I4))) return {};
      text += std::to_string(n.lVal);
    }
    text += '\n';
    VariantClear(&value);
  }
  return text;
}

bool restoreFrameFilterData(IParameterCtrl* ctrl, const char* snapshot) {
  if (!ctrl || !snapshot) return false;
  // The whole snapshot is parsed before any setValue call, so malformed text changes nothing.
  auto entries = parse(snapshot, listParameters(*ctrl));
  if (!entries) return false;
  bool allTaken = true;
  // Every entry is tried even after a refusal, and false means at least one was refused.
  for (Entry& entry : *entries)
    if (ctrl->setValue(entry.name.c_str(), &entry.value) != ParamOk) allTaken = false;
  return allTaken;
}

}  // namespace GrabLib
