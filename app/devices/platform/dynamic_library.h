#pragma once
// A shared library loaded at run time by file name, its entry points resolved by name.
#include <memory>
#include <string>

class DynamicLibrary {
 public:
  // Null when the file cannot be loaded; `error` then says why.
  static std::unique_ptr<DynamicLibrary> Load(const std::string& path, std::string* error);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Null when the library has no such export.
  void* Symbol(const char* name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};
