#pragma once
// Our filter mapper keeps filter registrations in the registry under
// HKEY_CLASSES_ROOT "CLSID\{category}\Instance\{filter}" ("FriendlyName", "CLSID" and a binary
// "FilterData" with merit, pins and media types). One object answers both mapper interfaces;
// setting XYLOMET_DSHOW_NO_FILTERMAPPER2=1 makes the second unavailable, as on systems that lack
// it.
#include <optional>
#include <string>
#include <vector>

#include "dshow/interfaces.h"

struct RegisteredPin {
  std::u16string name;
  bool rendered = false, output = false, zero = false, many = false;
  CLSID connects_to_filter{};
  std::u16string connects_to_pin;
  std::vector<std::pair<GUID, GUID>> media_types;  // major, minor
};

struct RegisteredFilter {
  CLSID clsid{};
  CLSID category{};
  std::u16string name;
  DWORD version = 0;
  DWORD merit = 0;
  std::vector<RegisteredPin> pins;
};

// What the mapper holds for a filter; category null means the DirectShow filters category.
std::optional<RegisteredFilter> FindRegisteredFilter(REFCLSID filter, const CLSID* category = nullptr);
