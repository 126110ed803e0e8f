// Looks for Prism_YUV's two filters as a DirectShow host finds them after regsvr32 (or finds them
// gone after regsvr32 /u): their class keys, the mapper's entries, and the mapper's search by
// merit and by the media types of an input and an output pin.
//   prism-registration-check registered <module file as Windows names it>
//   prism-registration-check unregistered
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com/wide_string.h"
#include "dshow/interfaces.h"
#include "registry/registry.h"
// after windows.h, which it builds on
#include <shellapi.h>

namespace {

struct Filter {
  CLSID clsid;
  const char* name;
  DWORD merit;
};

const Filter kFilters[] = {
    {MakeGuid(0x4CB4FBB2, 0x1342, 0x48FE, 0x81, 0x29, 0x5A, 0x7C, 0x47, 0x06, 0xD6, 0x0C), "Prism YUV", 0x00600001},
    {MakeGuid(0x17966969, 0x8DA7, 0x4B2D, 0xB4, 0x35, 0x04, 0x0C, 0x30, 0xD6, 0xEA, 0x6C), "RGB Transform", 0x00400000},
};

int failures = 0;

void Check(bool ok, const std::string& what, const std::string& found = {}) {
  std::printf("%s: %s%s%s\n", ok ? "ok" : "FAILED", what.c_str(), found.empty() ? "" : " -- found ", found.c_str());
  if (!ok) ++failures;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

std::string StringValue(const std::string& key, const std::string& name) {
  const auto value = registry::GetValue(registry::Hive::ClassesRoot, key, name);
  return value ? value->AsString().value_or("(not a string)") : "(none)";
}

// Whether the mapper's search for filters of at least `merit` with a pin taking `major` video in
// and one giving it out finds this filter.
bool FoundByMapper(IFilterMapper2* mapper, const CLSID& clsid, DWORD merit, const GUID& major) {
  const GUID types[2] = {major, GUID_NULL};
  IEnumMoniker* found = nullptr;
  if (FAILED(mapper->EnumMatchingFilters(&found, 0, TRUE, merit, TRUE, 1, types, nullptr, nullptr, FALSE, TRUE, 1, types,
                                         nullptr, nullptr)) ||
      !found)
    return false;
  bool seen = false;
  IMoniker* moniker = nullptr;
  while (!seen && found->Next(1, &moniker, nullptr) == S_OK) {
    IPropertyBag* bag = nullptr;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
      VARIANT value;
      VariantInit(&value);
      CLSID listed{};
      if (SUCCEEDED(bag->Read(L"CLSID", &value, nullptr)) && value.vt == VT_BSTR &&
          SUCCEEDED(CLSIDFromString(value.bstrVal, &listed)))
        seen = listed == clsid;
      VariantClear(&value);
      bag->Release();
    }
    moniker->Release();
  }
  found->Release();
  return seen;
}

// The module file named on the command line, in UTF-8 (the narrow arguments would be in the
// ANSI code page).
std::string ModuleArgument() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string module = arguments && count == 3 ? WideToUtf8(arguments[2]) : std::string();
  LocalFree(arguments);
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  const bool registered = argc == 3 && std::strcmp(argv[1], "registered") == 0;
  if (!registered && !(argc == 2 && std::strcmp(argv[1], "unregistered") == 0)) {
    std::fprintf(stderr, "usage: prism-registration-check registered <module> | unregistered\n");
    return 2;
  }
  if (FAILED(CoInitialize(nullptr))) return 1;
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper)))) {
    std::printf("FAILED: no filter mapper\n");
    return 1;
  }
  const std::string module = ModuleArgument();
  const std::string category = GuidToString(CLSID_LegacyAmFilterCategory);
  for (const Filter& f : kFilters) {
    const std::string clsid = GuidToString(f.clsid);
    const std::string key = "CLSID\\" + clsid;
    const std::string instance = "CLSID\\" + category + "\\Instance\\" + clsid;
    const std::string name = f.name;
    if (registered) {
      Check(StringValue(key, "") == name, name + ": class key names the filter", StringValue(key, ""));
      Check(Lower(StringValue(key + "\\InprocServer32", "")) == Lower(module), name + ": InprocServer32 is the module file",
            StringValue(key + "\\InprocServer32", ""));
      Check(StringValue(key + "\\InprocServer32", "ThreadingModel") == "Both", name + ": ThreadingModel Both",
            StringValue(key + "\\InprocServer32", "ThreadingModel"));
      Check(StringValue(instance, "FriendlyName") == name, name + ": the mapper's entry names the filter",
            StringValue(instance, "FriendlyName"));
      Check(Lower(StringValue(instance, "CLSID")) == Lower(clsid), name + ": the mapper's entry holds its class",
            StringValue(instance, "CLSID"));
      // The filter data begins with its version, merit and pin count, as REGFILTER2 does.
      const auto data = registry::GetValue(registry::Hive::ClassesRoot, instance, "FilterData");
      DWORD header[3] = {};
      if (data && data->data.size() >= sizeof header) std::memcpy(header, data->data.data(), sizeof header);
      char merit_text[16];
      std::snprintf(merit_text, sizeof merit_text, "0x%08lX", static_cast<unsigned long>(header[1]));
      Check(header[1] == f.merit, name + ": the mapper's entry carries its merit", merit_text);
      Check(header[2] == 2, name + ": the mapper's entry has two pins", std::to_string(header[2]));
      // The search skips a whole category whose own merit (normal, for DirectShow filters) is
      // below the one asked for.
      Check(FoundByMapper(mapper, f.clsid, std::min<DWORD>(f.merit, MERIT_NORMAL), MEDIATYPE_Video),
            name + ": found by its merit, video in and video out");
      Check(!FoundByMapper(mapper, f.clsid, f.merit + 1, MEDIATYPE_Video), name + ": not found above its merit");
      Check(!FoundByMapper(mapper, f.clsid, 0, MEDIATYPE_Audio), name + ": not found for audio pins");
    } else {
      Check(!registry::KeyExists(registry::Hive::ClassesRoot, key), name + ": class key removed");
      Check(!registry::KeyExists(registry::Hive::ClassesRoot, instance), name + ": the mapper's entry removed");
      Check(!FoundByMapper(mapper, f.clsid, 0, MEDIATYPE_Video), name + ": the mapper no longer finds it");
    }
  }
  mapper->Release();
  CoUninitialize();
  return failures ? 1 : 0;
}
