/*
 * Loads shared libraries with dlopen and looks up their exports with dlsym, on POSIX systems.
 */
#include <dlfcn.h>

#include "loader/library.h"

namespace loader {

void* loadLibrary(const std::string& path, std::string& reason) {
  // RTLD_NOW makes unresolved symbols fail the load here rather than at their first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    reason = text ? text : "unknown error";
  }
  return handle;
}

void* findExport(void* library, const char* name) { return dlsym(library, name); }

void freeLibrary(void* library) { dlclose(library); }

}  // namespace loader
