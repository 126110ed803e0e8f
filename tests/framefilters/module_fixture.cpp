/*
 * Helpers that every module test goes through: one shared loaded module, filters made by name from
 * its factory, and parameter reads and writes wrapped in VARIANTs through the filter's parameter
 * view. They also build frame types with their required buffer size, build filled frames and start
 * a stream on the first offered output type. Checks inside the helpers are non-fatal, so the
 * helper still returns a value and the calling test goes on.
 */
#include "module_fixture.h"

namespace corefilters_test {

GrabLib::FilterModule& loadedModule() {
  // The module is opened once, on the first call, and kept for the whole run; a failed open
  // records the loader's error text as a test failure.
  static std::unique_ptr<GrabLib::FilterModule> module = [] {
    std::string error;
    auto m = GrabLib::FilterModule::open(COREFILTERS_MODULE_PATH, error);
    if (!m) ADD_FAILURE() << error;
    return m;
  }();
  // No test can go on without the module, so the process stops here instead of dereferencing null.
  if (!module) std::abort();
  return *module;
}

FilterPtr createFilter(const std::u16string& name) {
  return FilterPtr(loadedModule().factory().createFilter(name.c_str()));
}

GrabLib::IParameterCtrl& parametersOf(FrameFilter& filter) {
  void* view = nullptr;
  EXPECT_EQ(filter.QueryInterface(IID_IParameterCtrl, &view), S_OK);
  return *static_cast<GrabLib::IParameterCtrl*>(view);
}

std::int32_t setLong(FrameFilter& filter, const std::u16string& name, std::int32_t value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return parametersOf(filter).setValue(name.c_str(), &v);
}

std::int32_t setBool(FrameFilter& filter, const std::u16string& name, bool value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return parametersOf(filter).setValue(name.c_str(), &v);
}

std::int32_t getLong(FrameFilter& filter, const std::u16string& name) {
  VARIANT v;
  // The caller's vt says what type to convert into, so this asks for a long.
  v.vt = VT_I4;
  EXPECT_EQ(parametersOf(filter).getValue(name.c_str(), &v), ParamOk);
  return v.lVal;
}

std::vector<FrameTypeInfo> outputTypes(FrameFilter& filter, const FrameTypeInfo& input) {
  FrameTypeInfo* array = nullptr;
  std::uint32_t count = 0;
  // A failed listing gives an empty vector, which the tests read as "no output type".
  if (filter.listOutputTypes(&input, &array, &count) != S_OK) return {};
  std::vector<FrameTypeInfo> types(array, array + count);
  // The array comes from the task allocator; freeing it here keeps TaskAllocatorOutstandingBlocks
  // balanced for the leak checks.
  CoTaskMemFree(array);
  return types;
}

FrameTypeInfo frameType(const GUID& subtype, std::int32_t width, std::int32_t height) {
  FrameTypeInfo type{subtype, width, height, 0};
  type.bufferSize = GrabLib::calcRequiredBuffersize(type);
  return type;
}

MemoryFrame frameWith(const FrameTypeInfo& type, const std::vector<std::uint8_t>& bytes) {
  MemoryFrame frame(type);
  EXPECT_EQ(frame.bytes().size(), bytes.size());
  frame.bytes() = bytes;
  return frame;
}

FrameTypeInfo startStreamFor(FrameFilter& filter, const FrameTypeInfo& input) {
  auto types = outputTypes(filter, input);
  EXPECT_FALSE(types.empty());
  // With no offered type the input type is used, so startStream is still called and its result
  // still checked.
  FrameTypeInfo output = types.empty() ? input : types.front();
  EXPECT_EQ(filter.startStream(&input, &output), 0);
  return output;
}

}  // namespace corefilters_test
