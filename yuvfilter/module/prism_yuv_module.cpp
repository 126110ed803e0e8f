// Prism_YUV.ax: the module's class factories, registration data and the four entry points
// DirectShow resolves by name.
#include <string>

#include "dshow/class_factory.h"
#include "loader/module_export.h"
#include "loader/module_path.h"
#include "yuvfilter/filter/prism_transform_filter.h"

namespace prism {
namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};

// The setup record's pin names are not const in the system's declaration; nothing writes them.
const AMOVIESETUP_PIN kPins[] = {
    {const_cast<LPWSTR>(TEXT("Input")), 0, 0, 0, 0, &GUID_NULL, TEXT("Output"), 1, kPinTypes},
    {const_cast<LPWSTR>(TEXT("Output")), 0, 1, 0, 0, &GUID_NULL, TEXT("Input"), 1, kPinTypes},
};

const AMOVIESETUP_FILTER kPrismYuvSetup = {&CLSID_PrismYuv, TEXT("Prism YUV"), MERIT_NORMAL + 1, 2, kPins};
const AMOVIESETUP_FILTER kRgbTransformSetup = {&CLSID_RgbTransform, TEXT("RGB Transform"), MERIT_UNLIKELY, 2, kPins};

const CFactoryTemplate kTemplates[] = {
    {TEXT("Prism YUV"), &CLSID_PrismYuv, CYuvTransformFilter::CreateInstance, nullptr, &kPrismYuvSetup},
    {TEXT("RGB Transform"), &CLSID_RgbTransform, CRgbTransformFilter::CreateInstance, nullptr, &kRgbTransformSetup},
};
constexpr int kTemplateCount = sizeof(kTemplates) / sizeof(kTemplates[0]);

// The full path of this module file, as the class key's InprocServer32 value needs it.
std::string ModulePath() {
  std::string path = ModuleFilePathUtf8(reinterpret_cast<const void*>(&ModulePath));
  return path.empty() ? std::string("Prism_YUV.ax") : path;
}

}  // namespace
}  // namespace prism

MODULE_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return GetClassObjectFromTemplates(prism::kTemplates, prism::kTemplateCount, clsid, riid, object);
}

MODULE_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() { return CanUnloadModule(); }

MODULE_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), true);
}

MODULE_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return RegisterTemplates(prism::kTemplates, prism::kTemplateCount, prism::ModulePath(), false);
}
