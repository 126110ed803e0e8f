/*
 * Finds the loaded module that contains an address and returns its file name as narrow text, in
 * the ANSI code page or in UTF-8. A null module gives the running program's own file.
 */
#include <windows.h>

#include <vector>

#include "loader/module_path.h"

namespace {
// The file name of a loaded module in a narrow code page: the ANSI one, as narrow Windows file
// names are, or UTF-8.
std::string FileNameOf(HMODULE module, UINT code_page = CP_ACP) {
  std::vector<wchar_t> wide(MAX_PATH);
  for (;;) {
    // A result equal to the buffer size means the name was cut short, so the buffer doubles and
    // the call repeats. For example, a 300-character path fails with 260 slots, then succeeds with
    // 520.
    DWORD n = GetModuleFileNameW(module, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0) return {};
    if (n < wide.size()) {
      // The first call measures the narrow length and the second fills the string.
      int bytes = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
      std::string narrow(static_cast<std::size_t>(bytes), '\0');
      WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(n), narrow.data(), bytes, nullptr, nullptr);
      return narrow;
    }
    wide.resize(wide.size() * 2);
  }
}

HMODULE ModuleAt(const void* address) {
  HMODULE module = nullptr;
  // UNCHANGED_REFCOUNT means the handle adds no reference to the module, so nothing has to release
  // it.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return nullptr;
  return module;
}
}  // namespace

std::string ModuleFilePath(const void* address) {
  HMODULE module = ModuleAt(address);
  return module ? FileNameOf(module) : std::string();
}

std::string ModuleFilePathUtf8(const void* address) {
  HMODULE module = ModuleAt(address);
  return module ? FileNameOf(module, CP_UTF8) : std::string();
}

std::string ThisProgramPath() { return FileNameOf(nullptr); }
