#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "loader/module_path.h"

// The loader keeps the name a module was opened with, which may be relative ("./Prism_YUV.ax");
// the process's own map of files names every mapping by its full path.
std::string ModuleFilePath(const void* address) {
  const auto here = reinterpret_cast<std::uintptr_t>(address);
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
  if (dladdr(address, &info) && info.dli_fname) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string(info.dli_fname) : absolute.lexically_normal().string();
  }
  return {};
}

// File names here are bytes, UTF-8 by convention.
std::string ModuleFilePathUtf8(const void* address) { return ModuleFilePath(address); }

std::string ThisProgramPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}
