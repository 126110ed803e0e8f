// The converter without DirectShow: subtype aliases, level limits, routine selection, the
// converter's answers and its cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include "com/task_allocator.h"
#include "dshow/errors.h"
#include "registry/registry.h"
#include "yuvfilter/converter/format_converter.h"
#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

const OutputEntry& Entry(const ConversionTable& table, Input in, Output out) {
  for (const InputEntry& e : table.inputs)
    if (e.format == in)
      for (const OutputEntry& o : e.outputs)
        if (o.format == out) return o;
  throw std::logic_error("pair not in table");
}

TEST(Converter, EquivalentSubtypesMapOntoTheTables) {
  const std::pair<const char*, GUID> cases[] = {
      {"Y8  ", kSubtypeY800}, {"GREY", kSubtypeY800}, {"Y422", kSubtypeUyvy}, {"UYNV", kSubtypeUyvy},
      {"V422", kSubtypeYuy2}, {"YUNV", kSubtypeYuy2}, {"Y411", kSubtypeIyu1}, {"Y444", kSubtypeIyu2},
      {"IYUV", kSubtypeI420}, {"Y41P", FourccGuid("Y41P")}, {"UYVY", kSubtypeUyvy},
  };
  for (const auto& [code, canonical] : cases) {
    char fourcc[5] = {};
    std::copy_n(code, 4, fourcc);
    EXPECT_EQ(CanonicalSubtype(FourccGuid(fourcc)), canonical) << code;
  }
  EXPECT_EQ(CanonicalSubtype(MEDIASUBTYPE_RGB32), MEDIASUBTYPE_RGB32);
}

TEST(Converter, LevelLimits) {
  struct Case {
    std::optional<std::int32_t> limit;
    int processor, expected;
  };
  const Case cases[] = {
      {std::nullopt, 3, 3}, {0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {5, 2, 2}, {0xFFFF, 1, 1},
      {-1, 3, 0},  // a negative limit is the strictest one
      {std::numeric_limits<std::int32_t>::min(), 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelFromLimit(c.limit, c.processor), c.expected) << c.limit.value_or(-999) << " on " << c.processor;
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 26 | 1u << 25 | 1u << 23), 3);
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 25 | 1u << 23), 2);
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 23), 1);
  EXPECT_EQ(ProcessorLevelFromFeatures(0), 0);
}

TEST(Converter, OptimisationLevelFromTheRegistry) {
  const std::string path = ::testing::TempDir() + "prism_levels_" + std::to_string(::getpid()) + ".txt";
  ::unlink(path.c_str());
  registry::SetRegistryFile(path);
  const auto set = [](registry::Value v) {
    registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "OptimisationLevel", v);
  };
  set(registry::Value::Dword(1));
  EXPECT_EQ(ComputeEffectiveLevel(), std::min(1, ProcessorLevel()));
  EXPECT_EQ(EffectiveLevel(), std::min(1, ProcessorLevel()));
  set(registry::Value::Binary({0, 0, 0, 0}));  // the value's type is not looked at
  EXPECT_EQ(ComputeEffectiveLevel(), 0);
  set(registry::Value::Binary({0, 0, 0, 0, 0, 0, 0, 0}));  // longer than 4 bytes: missing
  EXPECT_EQ(ComputeEffectiveLevel(), ProcessorLevel());
  registry::SetRegistryFile("");
  ::unlink(path.c_str());
}

TEST(Converter, SelectionTriesLevelsDownward) {
  const OutputEntry& uyvy_rgb32 = Entry(PrismYuvTable(), Input::Uyvy, Output::Rgb32);
  // Width 24: levels 3 and 2 need multiples of 16, level 1 takes 8.
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 24, 480, 3, 3), &uyvy_rgb32.variants[1]);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, 480, kAnyLevel, 3), &uyvy_rgb32.variants[3]);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, 480, kAnyLevel, 1), &uyvy_rgb32.variants[1]) << "never above the processor";
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, -480, 2, 3), &uyvy_rgb32.variants[2]);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 6, 480, 3, 3), nullptr);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, -16, 480, 3, 3), nullptr) << "a negative width";
  const OutputEntry& y800_rgb24 = Entry(PrismYuvTable(), Input::Y800, Output::Rgb24);
  EXPECT_EQ(SelectVariant(y800_rgb24, 642, 480, 3, 3), &y800_rgb24.variants[0]);
  EXPECT_EQ(SelectVariant(y800_rgb24, 644, 480, -5, 3), &y800_rgb24.variants[0]) << "a negative level: plain only";
  OutputEntry refusing = y800_rgb24;
  for (auto& v : refusing.variants) v.negative_height = false;
  EXPECT_EQ(SelectVariant(refusing, 644, -480, 3, 3), nullptr);
}

TEST(Converter, AnswersOfTheInterface) {
  FormatConverter converter(PrismYuvTable(), nullptr);
  EXPECT_EQ(converter.CheckConversion(FourccGuid("YUNV"), GUID_NULL, 16, 4, 3), S_OK);
  EXPECT_EQ(converter.CheckConversion(FourccGuid("Y41P"), GUID_NULL, 16, 4, 3), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(converter.CheckConversion(kSubtypeY800, kSubtypeY800, 16, 4, 3), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(converter.CheckConversion(kSubtypeUyvy, MEDIASUBTYPE_RGB565, 16, 4, 0), VFW_E_TYPE_NOT_ACCEPTED);

  LONG count = -1;
  GUID* subtypes = nullptr;
  EXPECT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 16, 4, 3, &count, nullptr), E_POINTER);
  EXPECT_EQ(converter.GetOutputSubtypes(FourccGuid("Y41P"), 16, 4, 3, &count, &subtypes), VFW_E_TYPE_NOT_ACCEPTED);
  const long blocks = TaskAllocatorOutstandingBlocks();
  ASSERT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 7, 4, 3, &count, &subtypes), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(subtypes, nullptr);
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), blocks);
  ASSERT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 6, 4, 3, &count, &subtypes), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(subtypes[0], kSubtypeY800);
  CoTaskMemFree(subtypes);

  std::vector<std::uint8_t> src(64, 128), dst(32, 0xEE);
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 0, 4, 3), S_FALSE);
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 16, 0, 3), S_FALSE);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(32, 0xEE));
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, MEDIASUBTYPE_RGB32, src.data(), dst.data(), 6, 2, 3), E_FAIL);
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 16, 2, 3), S_OK);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(32, 128));
}

TEST(Converter, CacheFollowsSubtypesSizeAndLevel) {
  if (ProcessorLevel() < 2) GTEST_SKIP() << "needs SSE";
  FormatConverter converter(PrismYuvTable(), nullptr);
  const OutputEntry& entry = Entry(PrismYuvTable(), Input::Uyvy, Output::Y800);
  std::vector<std::uint8_t> src(32 * 4 * 2), dst(32 * 4);
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 32, 4, 2), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[2]);
  ASSERT_EQ(converter.Convert(FourccGuid("Y422"), kSubtypeY800, src.data(), dst.data(), 32, 4, 0), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[0]);
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 8, 4, 0), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[0]);
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 8, 4, 1), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[1]);
}

}  // namespace
}  // namespace prism
