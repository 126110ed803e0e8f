#pragma once
// The module's version information (the version resource on Windows): fixed numbers and the
// string table of language 0x0407 (German), code page 1200 (UTF-16). On Linux the module file
// carries it as the section ".xylomet_version" in the VersionResource layout below, so a tool
// reads it from the file without loading the module, as Windows reads a version resource.
#include <array>
#include <cstddef>
#include <cstdint>

namespace prism {

struct VersionString {
  const char16_t* key;
  const char16_t* value;
};

struct VersionInfo {
  std::uint16_t file_version[4];
  std::uint16_t product_version[4];
  std::uint16_t language;
  std::uint16_t code_page;
  VersionString strings[7];
};

inline constexpr VersionInfo kVersionInfo = {
    {2, 0, 1, 5},
    {2, 0, 1, 5},
    0x0407,
    1200,
    {
        {u"Comments", u"YUV Transformfilter to RGB"},
        {u"FileDescription", u"YUV->RGB"},
        {u"FileVersion", u"2, 0, 1, 5"},
        {u"InternalName", u"Prism YUV"},
        {u"OriginalFilename", u"Prism_YUV.ax"},
        {u"ProductName", u"Prism YUV"},
        {u"ProductVersion", u"2, 0, 1, 5"},
    },
};

inline constexpr char kVersionSection[] = ".xylomet_version";

namespace detail {
constexpr std::size_t Length(const char16_t* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}
constexpr std::size_t StringTableLength() {
  std::size_t n = 1;  // the closing empty key
  for (const VersionString& s : kVersionInfo.strings) n += Length(s.key) + 1 + Length(s.value) + 1;
  return n;
}
}  // namespace detail

// Little-endian, no padding: signature "XYVER1\0\0", file version, product version, language and
// code page (16-bit each), then key, value, key, value, ... as zero-terminated UTF-16 texts and an
// empty key at the end.
struct VersionResource {
  char signature[8];
  std::uint16_t file_version[4];
  std::uint16_t product_version[4];
  std::uint16_t language;
  std::uint16_t code_page;
  std::array<char16_t, detail::StringTableLength()> strings;
};
static_assert(offsetof(VersionResource, strings) == 28);

constexpr VersionResource MakeVersionResource() {
  VersionResource r{{'X', 'Y', 'V', 'E', 'R', '1', 0, 0}, {}, {}, kVersionInfo.language, kVersionInfo.code_page, {}};
  for (int i = 0; i < 4; ++i)
    r.file_version[i] = kVersionInfo.file_version[i], r.product_version[i] = kVersionInfo.product_version[i];
  std::size_t at = 0;
  for (const VersionString& s : kVersionInfo.strings) {
    for (const char16_t* p = s.key; *p; ++p) r.strings[at++] = *p;
    r.strings[at++] = 0;
    for (const char16_t* p = s.value; *p; ++p) r.strings[at++] = *p;
    r.strings[at++] = 0;
  }
  r.strings[at] = 0;
  return r;
}

}  // namespace prism
