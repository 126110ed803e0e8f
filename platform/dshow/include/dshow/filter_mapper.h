#pragma once
// The filter mapper: filter registrations kept in the registry under
// HKEY_CLASSES_ROOT "CLSID\{category}\Instance\{filter}" ("FriendlyName", "CLSID" and a binary
// "FilterData" with merit, pins and media types). One object answers both mapper interfaces.
#include <optional>
#include <string>
#include <vector>

#include "dshow/interfaces.h"

constexpr HRESULT HRESULT_FILE_NOT_FOUND = MakeHresult(0x80070002u);  // from ERROR_FILE_NOT_FOUND
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);

// The mapper's class factory entry: CLSID_FilterMapper2 or CLSID_FilterMapper. Setting
// XYLOMET_DSHOW_NO_FILTERMAPPER2=1 makes the first unavailable, as on systems that lack it.
HRESULT CreateFilterMapper(REFCLSID clsid, REFIID riid, void** object);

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
