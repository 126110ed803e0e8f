#pragma once
// Opens a frame-filter module (".ftf") and resolves its factory, as the class library does.
#include <memory>
#include <string>

#include "grablib/frame_filter.h"

namespace GrabLib {

class FilterModule {
 public:
  // Null with a message in `error` when the file is not a ".ftf" module, cannot be loaded or has
  // no factory export. Filters created from it must be released before the module is destroyed.
  static std::unique_ptr<FilterModule> open(const std::string& path, std::string& error);
  ~FilterModule();
  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;

  FilterFactory& factory() const { return *factory_; }
  const std::string& path() const { return path_; }

 private:
  FilterModule(void* handle, FilterFactory* factory, std::string path);

  void* handle_;
  FilterFactory* factory_;
  std::string path_;
};

}  // namespace GrabLib
