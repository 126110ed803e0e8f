/*
 * Loads a frame-filter module: the path must end in ".ftf", the library is loaded and its factory
 * export called, and the handle and factory are kept until the FilterModule is destroyed.
 */
#include "grablib/filter_module.h"

#include "loader/library.h"

namespace GrabLib {

namespace {
bool hasModuleExtension(const std::string& path) {
  static const std::string extension = ".ftf";
  // The path must be longer than the extension, so ".ftf" alone is refused.
  return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}
}  // namespace

std::unique_ptr<FilterModule> FilterModule::open(const std::string& path, std::string& error) {
  if (!hasModuleExtension(path)) {
    error = "\"" + path + "\" is not a frame-filter module (.ftf)";
    return nullptr;
  }
  std::string reason;
  void* handle = loader::loadLibrary(path, reason);
  if (!handle) {
    error = "Cannot load \"" + path + "\": " + reason;
    return nullptr;
  }
  auto entry = reinterpret_cast<GetFilterFactoryFunction>(loader::findExport(handle, kGetFilterFactoryExport));
  FilterFactory* factory = entry ? entry() : nullptr;
  if (!factory) {
    error = "\"" + path + "\" has no " + kGetFilterFactoryExport + " export or gave no factory";
    // Freed here because no FilterModule will own the handle.
    loader::freeLibrary(handle);
    return nullptr;
  }
  return std::unique_ptr<FilterModule>(new FilterModule(handle, factory, path));
}

FilterModule::FilterModule(void* handle, FilterFactory* factory, std::string path)
    : handle_(handle), factory_(factory), path_(std::move(path)) {}

// Unloading leaves factory_, and the code of any filter it created, unusable.
FilterModule::~FilterModule() { loader::freeLibrary(handle_); }

}  // namespace GrabLib
