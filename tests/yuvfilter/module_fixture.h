/*
 * Loads the filter module once per process with dlopen and resolves its four COM entry points by
 * name. Before that it points the registry at a temporary file for this process and sets Profiling
 * to 3 there. RegistryPath must run before the module opens, so every entry point here calls it
 * first, and the file is removed at exit. CreateFilter and FindPin give tests a filter from its
 * class factory and its pins by name.
 */
#pragma once
// Loads Prism_YUV.ax as DirectShow would (dlopen, four exports by name) against a registry file
// of this test process, with "Profiling" 3 for the whole process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dshow/interfaces.h"
#include "registry/registry.h"
#include "yuvfilter/converter/iformat_converter.h"

namespace prism::testing {

constexpr CLSID kPrismYuv = MakeGuid(0x4CB4FBB2, 0x1342, 0x48FE, 0x81, 0x29, 0x5A, 0x7C, 0x47, 0x06, 0xD6, 0x0C);
constexpr CLSID kRgbTransform = MakeGuid(0x17966969, 0x8DA7, 0x4B2D, 0xB4, 0x35, 0x04, 0x0C, 0x30, 0xD6, 0xEA, 0x6C);

struct ModuleExports {
  HRESULT (*get_class_object)(REFCLSID, REFIID, void**);
  HRESULT (*can_unload_now)();
  HRESULT (*register_server)();
  HRESULT (*unregister_server)();
};

// Runs once per process. The pid in the name keeps parallel test processes apart, and the old file
// is unlinked so each run starts empty. The environment variable is set before the first registry
// write.
inline const std::string& RegistryPath() {
  static const std::string path = [] {
    std::string p = ::testing::TempDir() + "prism_registry_" + std::to_string(::getpid()) + ".txt";
    ::unlink(p.c_str());
    ::setenv("XYLOMET_REGISTRY_FILE", p.c_str(), 1);
    registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "Profiling", registry::Value::Dword(3));
    std::atexit([] {
      if (const char* file = std::getenv("XYLOMET_REGISTRY_FILE")) ::unlink(file);
    });
    return p;
  }();
  return path;
}

// A nullopt level deletes the value entirely rather than writing any number.
inline void SetOptimisationLevel(std::optional<std::int32_t> level) {
  RegistryPath();
  if (level)
    registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "OptimisationLevel",
                       registry::Value::Dword(static_cast<std::uint32_t>(*level)));
  else
    registry::DeleteValue(registry::Hive::CurrentUser, "Software\\Lumetra", "OptimisationLevel");
}

inline const ModuleExports& Module() {
  static const ModuleExports exports = [] {
    RegistryPath();
    // RTLD_NOW resolves every symbol at load, so a broken module fails here with the dlerror text
    // rather than at a first call.
    void* handle = ::dlopen(PRISM_YUV_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(::dlerror());
    ModuleExports e{};
    e.get_class_object = reinterpret_cast<decltype(e.get_class_object)>(::dlsym(handle, "DllGetClassObject"));
    e.can_unload_now = reinterpret_cast<decltype(e.can_unload_now)>(::dlsym(handle, "DllCanUnloadNow"));
    e.register_server = reinterpret_cast<decltype(e.register_server)>(::dlsym(handle, "DllRegisterServer"));
    e.unregister_server = reinterpret_cast<decltype(e.unregister_server)>(::dlsym(handle, "DllUnregisterServer"));
    if (!e.get_class_object || !e.can_unload_now || !e.register_server || !e.unregister_server)
      throw std::runtime_error("Prism_YUV.ax lacks an entry point");
    return e;
  }();
  return exports;
}

// A filter of the module through its class factory, one reference held.
inline IBaseFilter* CreateFilter(const CLSID& clsid) {
  IClassFactory* factory = nullptr;
  if (FAILED(Module().get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return nullptr;
  IBaseFilter* filter = nullptr;
  factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  factory->Release();
  return filter;
}

inline IPin* FindPin(IBaseFilter* filter, const char16_t* name) {
  IPin* pin = nullptr;
  filter->FindPin(name, &pin);
  // The returned pointer holds no reference of its own, so callers must not release it.
  if (pin) pin->Release();  // the filter keeps its pins alive
  return pin;
}

}  // namespace prism::testing
