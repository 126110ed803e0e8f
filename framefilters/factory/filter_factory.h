#pragma once
// The module's factory: the filters by name (in name order), their descriptions and creation.
#include "com/wide_string.h"
#include <map>
#include <memory>
#include <string>

#include "grablib/frame_filter.h"

namespace corefilters {

class FilterCreator {
 public:
  virtual ~FilterCreator() = default;
  // A new filter with reference count 1.
  virtual FrameFilter* create() const = 0;
  virtual void describe(FilterInfo& info) const = 0;
};

class CoreFilterFactory final : public FilterFactory {
 public:
  CoreFilterFactory();
  bool getFilterInfo(std::uint32_t index, FilterInfo* info) override;
  FrameFilter* createFilter(const WCHAR* name) override;
  std::int32_t getFactoryStatus() override { return 1; }

 private:
  void registerCreator(std::unique_ptr<FilterCreator> creator, WideString name);
  std::map<WideString, std::unique_ptr<FilterCreator>> creators_;
};

// The one factory of the module, built on first use.
CoreFilterFactory& moduleFactory();

}  // namespace corefilters
