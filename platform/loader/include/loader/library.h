#pragma once
// Loading a shared library and resolving an export by name: one source per platform.
#include <string>

namespace loader {

// The library's handle, or null with the system's reason in `reason`.
void* loadLibrary(const std::string& path, std::string& reason);
void* findExport(void* library, const char* name);
void freeLibrary(void* library);

}  // namespace loader
