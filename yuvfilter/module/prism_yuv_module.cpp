// Prism_YUV.ax: the module's class factories, registration data and the four entry points
// DirectShow resolves by name.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dshow/class_factory.h"
#include "yuvfilter/filter/prism_transform_filter.h"
#include "yuvfilter/module/version_info.h"

#define PRISM_EXPORT extern "C" __attribute__((visibility("default")))

namespace prism {
namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};

const AMOVIESETUP_PIN kPins[] = {
    {u"Input", 0, 0, 0, 0, &GUID_NULL, u"Output", 1, kPinTypes},
    {u"Output", 0, 1, 0, 0, &GUID_NULL, u"Input", 1, kPinTypes},
};

const AMOVIESETUP_FILTER kPrismYuvSetup = {&CLSID_PrismYuv, u"Prism YUV", MERIT_NORMAL + 1, 2, kPins};
const AMOVIESETUP_FILTER kRgbTransformSetup = {&CLSID_RgbTransform, u"RGB Transform", MERIT_UNLIKELY, 2, kPins};

const CFactoryTemplate kTemplates[] = {
    {u"Prism YUV", &CLSID_PrismYuv, CYuvTransformFilter::CreateInstance, nullptr, &kPrismYuvSetup},
    {u"RGB Transform", &CLSID_RgbTransform, CRgbTransformFilter::CreateInstance, nullptr, &kRgbTransformSetup},
};
constexpr int kTemplateCount = sizeof(kTemplates) / sizeof(kTemplates[0]);

// The version information travels in the module file itself, in a section of its own.
__attribute__((section(".xylomet_version"), used)) constexpr VersionResource kVersionResource = MakeVersionResource();

// The full path of this module file, as the class key's InprocServer32 value needs it. The loader
// keeps the name the module was opened with, which may be relative ("./Prism_YUV.ax"); the
// process's own map of files names every mapping by its full path.
std::string ModulePath() {
  const auto here = reinterpret_cast<std::uintptr_t>(&ModulePath);
  if (std::FILE* maps = std::fopen("/proc/self/maps", "r")) {
    char line[4096];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, maps)) {
      unsigned long from = 0, to = 0;
      int name_at = 0;
      if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &name_at) < 2 || name_at == 0) continue;
      if (here < from || here >= to || line[name_at] != '/') continue;
      found.assign(line + name_at);
      while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
    }
    std::fclose(maps);
    if (!found.empty()) return found;
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) && info.dli_fname) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : absolute.lexically_normal().string();
  }
  return "Prism_YUV.ax";
}

}  // namespace
}  // namespace prism

PRISM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return GetClassObjectFromTemplates(prism::kTemplates, prism::kTemplateCount, clsid, riid, object);
}

PRISM_EXPORT HRESULT DllCanUnloadNow() { return CanUnloadModule(); }

PRISM_EXPORT HRESULT DllRegisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), true);
}

PRISM_EXPORT HRESULT DllUnregisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), false);
}
