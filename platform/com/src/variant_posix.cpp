/*
 * Implements BSTR strings and VARIANT copying and coercion on plain malloc. A BSTR points just
 * past a 32-bit byte count inside its malloc'd block, so SysStringLen and SysFreeString step back
 * by kPrefix to reach it. VariantChangeType first reads the source into a Value, which folds the
 * integer kinds into int64 and the float kinds into double. convert then handles Null and error
 * codes and dispatches on the target type to toInteger, toReal, toBool or toText. The result is
 * built in a separate VARIANT and replaces dest only after the conversion succeeded.
 */
#include "com/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <variant>

namespace {

// A BSTR's block: a 32-bit byte count, then the text, then a terminator.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Counts 16-bit units up to the first zero; text must be non-null and terminated.
std::uint32_t length(const OLECHAR* text) {
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// A source value reduced to what conversions care about.
struct Empty {};
struct Null {};
struct ErrorCode {
  SCODE code;
};
using Value = std::variant<Empty, Null, std::int64_t, double, bool, ErrorCode, std::u16string>;

// Kinds not listed return false, which VariantChangeType reports as DISP_E_BADVARTYPE.
bool readValue(const VARIANT& v, Value& out) {
  switch (v.vt) {
    case VT_EMPTY: out = Empty{}; return true;
    case VT_NULL: out = Null{}; return true;
    case VT_I2: out = std::int64_t{v.iVal}; return true;
    case VT_I4: out = std::int64_t{v.lVal}; return true;
    case VT_UI1: out = std::int64_t{v.bVal}; return true;
    case VT_R4: out = double{v.fltVal}; return true;
    case VT_R8: out = v.dblVal; return true;
    case VT_BOOL: out = v.boolVal != VARIANT_FALSE; return true;
    case VT_ERROR: out = ErrorCode{v.scode}; return true;
    // A null BSTR reads as an empty string; the length comes from the prefix, so embedded zero
    // characters are kept.
    case VT_BSTR: out = v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string(); return true;
    default: return false;
  }
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// word must be lowercase ASCII, since only text's A–Z are folded before comparing.
bool equalsIgnoringCase(const std::u16string& text, const char* word) {
  std::size_t n = std::strlen(word);
  if (text.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

// Only spaces and tabs count as blanks here; newlines are kept.
std::u16string trimmed(const std::u16string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Decimal numbers in the C locale's spelling ("-12", "+3.5", "1e3"); the whole text must be a number.
HRESULT parseNumber(const std::u16string& text, double& out) {
  // from_chars works on char text, so any non-ASCII unit rejects the whole string.
  std::u16string t = trimmed(text);
  std::string ascii;
  for (char16_t c : t) {
    if (c > 0x7F) return DISP_E_TYPEMISMATCH;
    ascii.push_back(static_cast<char>(c));
  }
  // A leading '+' is skipped by hand because from_chars rejects it, e.g. "+3.5" parses "3.5"; "+"
  // alone, an empty text and "+-5" are refused.
  std::size_t start = (!ascii.empty() && ascii[0] == '+') ? 1 : 0;
  if (start == ascii.size() || (start == 1 && ascii[1] == '-')) return DISP_E_TYPEMISMATCH;
  const char* first = ascii.data() + start;
  const char* last = ascii.data() + ascii.size();
  auto [end, ec] = std::from_chars(first, last, out);
  // A value beyond double's range, e.g. "1e999", is an overflow rather than a mismatch.
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  // Trailing text such as "12abc" leaves end short of last and is refused.
  if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

HRESULT toReal(const Value& v, double& out);

// Doubles become integers rounded to nearest, halves to even, as the Windows coercion does.
HRESULT toInteger(const Value& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    out = *i;
  } else if (auto* b = std::get_if<bool>(&v)) {
    // True is -1, the VARIANT_TRUE convention, so true into VT_UI1 fails the range check below.
    out = *b ? -1 : 0;
  } else if (std::holds_alternative<Empty>(v)) {
    out = 0;
  } else {
    double real = 0;
    if (HRESULT hr = toReal(v, real); FAILED(hr)) return hr;
    if (!std::isfinite(real)) return DISP_E_OVERFLOW;
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    real = std::nearbyint(real);
    // Checked as doubles before the cast, because casting an out-of-range double to int64 is
    // undefined.
    if (real < static_cast<double>(lo) || real > static_cast<double>(hi)) return DISP_E_OVERFLOW;
    out = static_cast<std::int64_t>(real);
  }
  // Also bounds the int64 and bool paths, e.g. 300 into VT_UI1 or -1 (true) into VT_UI1 gives
  // DISP_E_OVERFLOW.
  return (out < lo || out > hi) ? DISP_E_OVERFLOW : S_OK;
}

// Null and error codes reach the final branch and give DISP_E_TYPEMISMATCH.
HRESULT toReal(const Value& v, double& out) {
  if (auto* i = std::get_if<std::int64_t>(&v)) out = static_cast<double>(*i);
  else if (auto* b = std::get_if<bool>(&v)) out = *b ? -1.0 : 0.0;
  else if (std::holds_alternative<Empty>(v)) out = 0;
  else if (auto* d = std::get_if<double>(&v)) out = *d;
  else if (auto* s = std::get_if<std::u16string>(&v)) return parseNumber(*s, out);
  else return DISP_E_TYPEMISMATCH;
  return S_OK;
}

HRESULT toBool(const Value& v, bool& out) {
  if (auto* i = std::get_if<std::int64_t>(&v)) out = *i != 0;
  else if (auto* b = std::get_if<bool>(&v)) out = *b;
  else if (std::holds_alternative<Empty>(v)) out = false;
  else if (auto* d = std::get_if<double>(&v)) out = *d != 0;
  else if (auto* s = std::get_if<std::u16string>(&v)) {
    std::u16string t = trimmed(*s);
    // " TRUE " and "false" match after trimming; any other text must be a number, so " 0.0 " is
    // false and "2" is true.
    if (equalsIgnoringCase(t, "true")) out = true;
    else if (equalsIgnoringCase(t, "false")) out = false;
    else {
      double real = 0;
      if (HRESULT hr = parseNumber(t, real); FAILED(hr)) return hr;
      out = real != 0;
    }
  } else return DISP_E_TYPEMISMATCH;
  return S_OK;
}

std::u16string widenAscii(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(*text));
  return out;
}

HRESULT toText(const Value& v, std::uint16_t flags, std::u16string& out) {
  char buffer[64];
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(*i));
  } else if (auto* b = std::get_if<bool>(&v)) {
    // Without VARIANT_ALPHABOOL booleans are written as their numeric values "-1" and "0".
    if (flags & VARIANT_ALPHABOOL) std::snprintf(buffer, sizeof buffer, "%s", *b ? "True" : "False");
    else std::snprintf(buffer, sizeof buffer, "%s", *b ? "-1" : "0");
  } else if (std::holds_alternative<Empty>(v)) {
    buffer[0] = 0;
  } else if (auto* d = std::get_if<double>(&v)) {
    // Shortest text that reads back to the same double, e.g. 0.1 gives "0.1"; one byte is held
    // back for the terminator.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, *d);
    if (ec != std::errc()) return DISP_E_OVERFLOW;
    *end = 0;
  } else if (auto* s = std::get_if<std::u16string>(&v)) {
    // Strings are returned untouched, without trimming.
    out = *s;
    return S_OK;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  out = widenAscii(buffer);
  return S_OK;
}

// Builds the converted VARIANT into `out` (fresh, owning its BSTR if any).
HRESULT convert(const Value& v, std::uint16_t flags, VARTYPE vt, VARIANT& out) {
  // Null converts only to VT_NULL; every other target is a mismatch.
  if (std::holds_alternative<Null>(v)) {
    if (vt != VT_NULL) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  // Error codes pass only to and from 32-bit integers.
  if (auto* e = std::get_if<ErrorCode>(&v)) {
    // The 32-bit code is stored unchanged either way; any other target is a mismatch.
    if (vt == VT_ERROR) { out.vt = VT_ERROR; out.scode = e->code; return S_OK; }
    if (vt == VT_I4) { out.vt = VT_I4; out.lVal = e->code; return S_OK; }
    return DISP_E_TYPEMISMATCH;
  }
  std::int64_t integer = 0;
  switch (vt) {
    case VT_EMPTY: out.vt = VT_EMPTY; return S_OK;
    case VT_NULL: return DISP_E_TYPEMISMATCH;
    case VT_ERROR:
      // Only integer sources may become error codes; bool, double, string and empty are refused.
      if (!std::holds_alternative<std::int64_t>(v)) return DISP_E_TYPEMISMATCH;
      if (HRESULT hr = toInteger(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), integer); FAILED(hr)) return hr;
      out.vt = VT_ERROR;
      out.scode = static_cast<SCODE>(integer);
      return S_OK;
    case VT_I2:
      if (HRESULT hr = toInteger(v, -32768, 32767, integer); FAILED(hr)) return hr;
      out.vt = VT_I2;
      out.iVal = static_cast<std::int16_t>(integer);
      return S_OK;
    case VT_I4:
      if (HRESULT hr = toInteger(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), integer); FAILED(hr)) return hr;
      out.vt = VT_I4;
      out.lVal = static_cast<LONG>(integer);
      return S_OK;
    case VT_UI1:
      if (HRESULT hr = toInteger(v, 0, 255, integer); FAILED(hr)) return hr;
      out.vt = VT_UI1;
      out.bVal = static_cast<BYTE>(integer);
      return S_OK;
    case VT_R4:
    case VT_R8: {
      double real = 0;
      if (HRESULT hr = toReal(v, real); FAILED(hr)) return hr;
      if (vt == VT_R4) {
        // Only finite values are range-checked, so infinities and NaN pass through to float.
        if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(real);
      } else {
        out.vt = VT_R8;
        out.dblVal = real;
      }
      return S_OK;
    }
    case VT_BOOL: {
      bool b = false;
      if (HRESULT hr = toBool(v, b); FAILED(hr)) return hr;
      out.vt = VT_BOOL;
      out.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_BSTR: {
      std::u16string text;
      if (HRESULT hr = toText(v, flags, text); FAILED(hr)) return hr;
      // The text is copied into a new BSTR that out then owns.
      BSTR b = SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
      if (!b) return E_OUTOFMEMORY;
      out.vt = VT_BSTR;
      out.bstrVal = b;
      return S_OK;
    }
    // Targets outside this switch are reported as bad types, not mismatches.
    default: return DISP_E_BADVARTYPE;
  }
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, length(text));
}

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t count) {
  // With 2-byte OLECHAR the limit is 2147483644 units, so the prefix, the text and the terminator,
  // in bytes, stay within 32 bits.
  if (count > (std::numeric_limits<std::uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + (std::size_t{count} + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::uint32_t bytes = count * static_cast<std::uint32_t>(sizeof(OLECHAR));
  std::memcpy(block, &bytes, kPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
  // A null text gives count zero characters rather than failing.
  if (text) std::memcpy(chars, text, std::size_t{count} * sizeof(OLECHAR));
  else std::memset(chars, 0, std::size_t{count} * sizeof(OLECHAR));
  chars[count] = 0;
  // Callers get the character pointer; the prefix sits just before it.
  return chars;
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

std::uint32_t SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes = 0;
  // memcpy reads the count without assuming the prefix is aligned; it holds bytes, hence the
  // division.
  std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
  return bytes / static_cast<std::uint32_t>(sizeof(OLECHAR));
}

void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  // Clears the whole union too, so an emptied VARIANT keeps no stale pointer.
  v->padding[0] = v->padding[1] = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Copying onto itself would otherwise free the BSTR it is about to duplicate.
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  // The BSTR is duplicated before dest is cleared, so on allocation failure dest is left as it
  // was.
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt) {
  if (!dest || !src) return E_POINTER;
  // The same type is copied without coercion, so a BSTR stays a BSTR even if it is not numeric.
  if (src->vt == vt) return VariantCopy(dest, src);
  Value value;
  if (!readValue(*src, value)) return DISP_E_BADVARTYPE;
  // Filled only by convert; copied into dest only after success.
  VARIANT result;
  if (HRESULT hr = convert(value, flags, vt, result); FAILED(hr)) return hr;
  VariantClear(dest);  // src was read into `value` already, so dest == src is safe
  *dest = result;
  return S_OK;
}
