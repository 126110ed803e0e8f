/*
 * Checks FilterModule::open's refusals and MemoryFrame's buffer sizing. open returns null and
 * fills the error string for the wrong file extension, a file that cannot be loaded, and a module
 * without a getFilterFactory export. MemoryFrame uses a non-zero bufferSize as given and otherwise
 * computes one (4 × 4 RGB24 gives 48). withoutBuffer records the size but has no buffer.
 */
#include <gtest/gtest.h>

#include "grablib/filter_module.h"
#include "grablib/memory_frame.h"

namespace {

using namespace GrabLib;

TEST(FilterModule, RefusesWhatIsNotALoadableModuleWithAFactory) {
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {MODULE_WITHOUT_FACTORY_PATH ".so", "is not a frame-filter module (.ftf)"},
      {"/nonexistent/corefilters.ftf", "Cannot load \"/nonexistent/corefilters.ftf\""},
      {MODULE_WITHOUT_FACTORY_PATH, "has no getFilterFactory export"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(FilterModule::open(c.path, error), nullptr) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(MemoryFrame, SizesItsBufferFromTheType) {
  MemoryFrame given(FrameTypeInfo{MEDIASUBTYPE_RGB24, 4, 4, 100});
  EXPECT_EQ(given.bytes().size(), 100u);
  MemoryFrame computed(FrameTypeInfo{MEDIASUBTYPE_RGB24, 4, -4, 0});
  EXPECT_EQ(computed.bytes().size(), 48u);
  EXPECT_EQ(computed.getTypeInfo()->bufferSize, 48u);
  EXPECT_NE(computed.getBuffer(), nullptr);
  auto empty = MemoryFrame::withoutBuffer(FrameTypeInfo{MEDIASUBTYPE_Y800, 4, 4, 0});
  EXPECT_EQ(empty.getBuffer(), nullptr);
  EXPECT_EQ(empty.getTypeInfo()->bufferSize, 16u);
}

}  // namespace
