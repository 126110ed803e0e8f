// prism-regsvr: registers or unregisters a filter module as regsvr32 does on Windows, by loading
// it and calling its DllRegisterServer or DllUnregisterServer.
//   prism-regsvr [-u] <module>
// The registry is the one of XYLOMET_REGISTRY_FILE (or the user's default).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "com/hresult.h"

int main(int argc, char** argv) {
  const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
  if (argc != 2 && !unregister) {
    std::fprintf(stderr, "usage: prism-regsvr [-u] <module>\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "prism-regsvr: cannot load %s: %s\n", path, ::dlerror());
    return 1;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto* call = reinterpret_cast<HRESULT (*)()>(::dlsym(module, entry));
  if (!call) {
    std::fprintf(stderr, "prism-regsvr: %s has no entry point %s\n", path, entry);
    return 1;
  }
  const HRESULT hr = call();
  if (FAILED(hr)) {
    std::fprintf(stderr, "prism-regsvr: %s failed with 0x%08X\n", entry, static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("%s: %s succeeded\n", path, entry);
  return 0;
}
