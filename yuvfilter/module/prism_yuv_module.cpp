// Prism_YUV.ax: the module's class factories, registration data and the four entry points
// DirectShow resolves by name.
#include <string>

#include "dshow/class_factory.h"
#include "loader/module_export.h"
#include "loader/module_path.h"
#include "yuvfilter/filter/prism_transform_filter.h"
#include "yuvfilter/module/version_info.h"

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

// The full path of this module file, as the class key's InprocServer32 value needs it.
std::string ModulePath() {
  std::string path = ModuleFilePath(reinterpret_cast<const void*>(&ModulePath));
  return path.empty() ? std::string("Prism_YUV.ax") : path;
}

}  // namespace
}  // namespace prism

MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return GetClassObjectFromTemplates(prism::kTemplates, prism::kTemplateCount, clsid, riid, object);
}

MODULE_EXPORT HRESULT DllCanUnloadNow() { return CanUnloadModule(); }

MODULE_EXPORT HRESULT DllRegisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), true);
}

MODULE_EXPORT HRESULT DllUnregisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), false);
}
