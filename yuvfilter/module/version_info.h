#pragma once
// The module's version information (the version resource on Windows): fixed numbers and the
// string table of language 0x0407 (German), code page 1200 (UTF-16).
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

}  // namespace prism
