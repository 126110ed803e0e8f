/*
 * Loads libraries and resolves their exports with the Win32 loader, turning a failed load's error
 * code into the system's message text.
 */
#include <windows.h>

#include "loader/library.h"

namespace loader {

namespace {
// The system's text for an error code, without its line end.
std::string systemMessage(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // FormatMessageA allocates the text itself. When it finds no message, the reason becomes "error
  // " followed by the code in decimal.
  std::string message = n ? std::string(text, n) : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) message.pop_back();
  return message;
}
}  // namespace

void* loadLibrary(const std::string& path, std::string& reason) {
  HMODULE handle = LoadLibraryA(path.c_str());
  // GetLastError is read straight after the failed call, before anything else can change it.
  if (!handle) reason = systemMessage(GetLastError());
  return handle;
}

void* findExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void freeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace loader
