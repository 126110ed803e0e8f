#pragma once
// Loads corefilters.ftf through the class library's loader, as a host does, and offers small
// helpers to create filters, set parameters and push frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/task_allocator.h"
#include "com/variant.h"
#include "dialogs/headless_driver.h"
#include "grablib/filter_module.h"
#include "grablib/grablib.h"
#include "grablib/memory_frame.h"

namespace corefilters_test {

using GrabLib::FrameTypeInfo;
using GrabLib::MemoryFrame;

GrabLib::FilterModule& loadedModule();

// A created filter, released when it goes out of scope.
struct FilterDeleter {
  void operator()(FrameFilter* f) const {
    if (f) f->Release();
  }
};
using FilterPtr = std::unique_ptr<FrameFilter, FilterDeleter>;

FilterPtr createFilter(const std::u16string& name);
GrabLib::IParameterCtrl& parametersOf(FrameFilter& filter);

std::int32_t setLong(FrameFilter& filter, const std::u16string& name, std::int32_t value);
std::int32_t setBool(FrameFilter& filter, const std::u16string& name, bool value);
std::int32_t getLong(FrameFilter& filter, const std::u16string& name);

// The filter's output types for an input, through the host's slot (the array freed again).
std::vector<FrameTypeInfo> outputTypes(FrameFilter& filter, const FrameTypeInfo& input);

FrameTypeInfo frameType(const GUID& subtype, std::int32_t width, std::int32_t height);
MemoryFrame frameWith(const FrameTypeInfo& type, const std::vector<std::uint8_t>& bytes);

// Negotiates the first output type, starts the stream and returns that type.
FrameTypeInfo startStreamFor(FrameFilter& filter, const FrameTypeInfo& input);

// Each test gets a headless dialog driver installed for its duration.
class ModuleTest : public ::testing::Test {
 protected:
  dialogs::HeadlessDriver driver_;
  dialogs::ScopedDialogDriver installed_{driver_};
};

}  // namespace corefilters_test
