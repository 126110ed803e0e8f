// The converter without DirectShow: subtype aliases, level limits, routine selection, the
// converter's answers and its cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "com/task_allocator.h"
#include "dshow/errors.h"
#include "registry/registry.h"
#include "yuvfilter/converter/format_converter.h"
#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

// Walks the table's inputs and then that input's outputs in order, and returns a reference into
// the table itself, so the address of one of its variants can be compared with what SelectVariant
// or CachedVariant hands back; a pair missing from the table throws, which gtest reports as a
// failure of the calling test.
const OutputEntry& Entry(const ConversionTable& table, Input in, Output out) {
  for (const InputEntry& e : table.inputs)
    if (e.format == in)
      for (const OutputEntry& o : e.outputs)
        if (o.format == out) return o;
  throw std::logic_error("pair not in table");
}

// Each alias must resolve to the subtype that the tables list, so "GREY" and "Y8  " both become
// Y800 and "YUNV" becomes YUY2; Y41P resolves to its own GUID.
TEST(Converter, EquivalentSubtypesMapOntoTheTables) {
  const std::pair<const char*, GUID> cases[] = {
      {"Y8  ", kSubtypeY800}, {"GREY", kSubtypeY800}, {"Y422", kSubtypeUyvy}, {"UYNV", kSubtypeUyvy},
      {"V422", kSubtypeYuy2}, {"YUNV", kSubtypeYuy2}, {"Y411", kSubtypeIyu1}, {"Y444", kSubtypeIyu2},
      {"IYUV", kSubtypeI420}, {"Y41P", FourccGuid("Y41P")}, {"UYVY", kSubtypeUyvy},
  };
  for (const auto& [code, canonical] : cases) {
    // Five zeroed chars give the four code characters, trailing spaces of "Y8  " included, a
    // terminator after them.
    char fourcc[5] = {};
    std::copy_n(code, 4, fourcc);
    EXPECT_EQ(CanonicalSubtype(FourccGuid(fourcc)), canonical) << code;
  }
  // A subtype with no alias comes back unchanged.
  EXPECT_EQ(CanonicalSubtype(MEDIASUBTYPE_RGB32), MEDIASUBTYPE_RGB32);
}

// Both conversion tables, cell by cell (0 where the level has no routine), in their order.
TEST(Converter, TablesHoldEveryRoutineWithItsWidthMultiple) {
  // One table cell: the width multiple of each level's variant, where 0 stands for no routine at
  // that level.
  struct Row {
    Input in;
    Output out;
    std::uint32_t multiple[kLevelCount];
  };
  using I = Input;
  using O = Output;
  // The level-0 Y800 output of UYVY, YUY2 and IYU1 asks for whole pixel pairs and IYU1 groups:
  // a width that splits one leaves the last pixels of a line without their V sample.
  const Row prism_yuv[] = {
      {I::Uyvy, O::Rgb32, {0, 8, 16, 16}}, {I::Uyvy, O::Rgb24, {0, 8, 8, 16}},  {I::Uyvy, O::Rgb565, {0, 8, 8, 0}},
      {I::Uyvy, O::Rgb555, {0, 8, 8, 0}},  {I::Uyvy, O::Rgb8, {0, 4, 4, 32}},   {I::Uyvy, O::Y800, {2, 8, 16, 32}},
      {I::Y800, O::Rgb32, {1, 4, 4, 4}},   {I::Y800, O::Rgb24, {1, 4, 4, 0}},   {I::Y800, O::Rgb565, {1, 8, 8, 0}},
      {I::Y800, O::Rgb555, {1, 8, 8, 0}},  {I::Y800, O::Rgb8, {1, 1, 1, 1}},    {I::Iyu1, O::Rgb32, {0, 4, 4, 4}},
      {I::Iyu1, O::Rgb24, {0, 8, 8, 0}},   {I::Iyu1, O::Rgb565, {0, 8, 8, 0}},  {I::Iyu1, O::Rgb555, {0, 8, 8, 0}},
      {I::Iyu1, O::Rgb8, {0, 8, 8, 0}},    {I::Iyu1, O::Y800, {4, 8, 8, 0}},    {I::Iyu2, O::Rgb32, {0, 4, 4, 4}},
      {I::Iyu2, O::Rgb24, {0, 8, 8, 0}},   {I::Iyu2, O::Rgb565, {0, 4, 4, 0}},  {I::Iyu2, O::Rgb555, {0, 4, 4, 0}},
      {I::Iyu2, O::Rgb8, {0, 4, 4, 0}},    {I::Iyu2, O::Y800, {1, 8, 8, 0}},    {I::Yuy2, O::Rgb32, {0, 8, 8, 0}},
      {I::Yuy2, O::Rgb24, {0, 8, 8, 0}},   {I::Yuy2, O::Rgb565, {0, 8, 8, 0}},  {I::Yuy2, O::Rgb555, {0, 8, 8, 0}},
      {I::Yuy2, O::Rgb8, {0, 8, 8, 0}},    {I::Yuy2, O::Y800, {2, 8, 8, 0}},    {I::I420, O::Rgb32, {0, 2, 2, 0}},
      {I::I420, O::Rgb24, {0, 2, 2, 0}},   {I::I420, O::Rgb565, {0, 2, 2, 0}},  {I::I420, O::Rgb555, {0, 2, 2, 0}},
      {I::I420, O::Rgb8, {1, 1, 1, 0}},    {I::I420, O::Y800, {1, 1, 1, 0}},    {I::Yvu9, O::Rgb32, {0, 4, 4, 0}},
      {I::Yvu9, O::Rgb24, {0, 4, 4, 0}},   {I::Yvu9, O::Rgb565, {0, 4, 4, 0}},  {I::Yvu9, O::Rgb555, {0, 4, 4, 0}},
      {I::Yvu9, O::Rgb8, {1, 1, 1, 0}},    {I::Yvu9, O::Y800, {1, 1, 1, 0}},    {I::Ygb0, O::Rgb32, {1, 0, 0, 0}},
      {I::Ygb0, O::Rgb24, {1, 0, 0, 0}},   {I::Ygb0, O::Rgb565, {1, 0, 0, 0}},  {I::Ygb0, O::Rgb555, {1, 0, 0, 0}},
      {I::Ygb0, O::Rgb8, {1, 0, 0, 0}},    {I::Ygb0, O::Y800, {1, 0, 0, 0}},    {I::Ygb1, O::Rgb32, {1, 0, 0, 0}},
      {I::Ygb1, O::Rgb24, {1, 0, 0, 0}},   {I::Ygb1, O::Rgb565, {1, 0, 0, 0}},  {I::Ygb1, O::Rgb555, {1, 0, 0, 0}},
      {I::Ygb1, O::Rgb8, {1, 4, 0, 0}},    {I::Ygb1, O::Y800, {1, 8, 0, 0}},
  };
  // RGB Transform takes only RGB32 and RGB24 in and gives RGB8 or Y800 out; the RGB24 rows have a
  // level-0 routine only.
  const Row rgb_transform[] = {
      {I::Rgb32, O::Rgb8, {1, 8, 8, 0}}, {I::Rgb32, O::Y800, {1, 8, 8, 0}},
      {I::Rgb24, O::Rgb8, {1, 0, 0, 0}}, {I::Rgb24, O::Y800, {1, 0, 0, 0}},
  };
  // Flattens a table into rows in the table's own order, so both the cells and their order are
  // checked against the expected rows.
  const auto check = [](const ConversionTable& table, const auto& rows) {
    std::vector<Row> actual;
    std::vector<GUID> inputs;
    for (const InputEntry& in : table.inputs) {
      inputs.push_back(in.subtype);
      EXPECT_EQ(in.subtype, InputSubtype(in.format));
      for (const OutputEntry& out : in.outputs) {
        EXPECT_EQ(out.subtype, OutputSubtype(out.format));
        Row row{in.format, out.format, {}};
        for (int level = 0; level < kLevelCount; ++level) {
          const ConversionVariant& v = out.variants[level];
          // A routine and a nonzero width multiple come together; a level without a routine keeps
          // multiple 0, and SelectVariant relies on that to skip it.
          EXPECT_EQ(v.routine != nullptr, v.width_multiple != 0);
          // Every variant, empty ones included, accepts a negative (top-down) height; the refusing
          // case in SelectionTriesLevelsDownward clears this flag by hand.
          EXPECT_TRUE(v.negative_height);
          row.multiple[level] = v.width_multiple;
        }
        actual.push_back(row);
      }
    }
    // ASSERT rather than EXPECT, so a count mismatch stops here before rows[i] could be read past
    // its end.
    ASSERT_EQ(actual.size(), std::size(rows));
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // Labels each failing comparison with its pair, for example "UYVY->RGB32".
      SCOPED_TRACE(std::string(InputName(rows[i].in)) + "->" + OutputName(rows[i].out));
      EXPECT_EQ(actual[i].in, rows[i].in);
      EXPECT_EQ(actual[i].out, rows[i].out);
      for (int level = 0; level < kLevelCount; ++level) EXPECT_EQ(actual[i].multiple[level], rows[i].multiple[level]) << level;
    }
  };
  check(PrismYuvTable(), prism_yuv);
  check(RgbTransformTable(), rgb_transform);
  // The input subtypes: UYVY, Y800, IYU1, IYU2, YUY2, I420, YVU9, YGB0, YGB1 in that order.
  std::vector<GUID> order;
  // The inputs collected inside check are not compared there; the input order is checked here
  // instead.
  for (const InputEntry& in : PrismYuvTable().inputs) order.push_back(in.subtype);
  EXPECT_EQ(order, (std::vector<GUID>{kSubtypeUyvy, kSubtypeY800, kSubtypeIyu1, kSubtypeIyu2, kSubtypeYuy2,
                                      kSubtypeI420, kSubtypeYvu9, kSubtypeYgb0, kSubtypeYgb1}));
  // The four characters go into the first field with the first character in the lowest byte ('U'
  // is 0x55), followed by the fixed tail that video subtype GUIDs share.
  EXPECT_EQ(FourccGuid("UYVY"), MakeGuid(0x59565955, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71));
}

// The effective level is the registry limit clamped to 0 through the processor's level, with no
// limit meaning the processor's level: {5, 2} gives 2, {1, 3} gives 1, and -1 or INT32_MIN gives
// 0.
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
  // value_or(-999) only labels the message of the no-limit case.
  for (const Case& c : cases)
    EXPECT_EQ(LevelFromLimit(c.limit, c.processor), c.expected) << c.limit.value_or(-999) << " on " << c.processor;
  // Feature bits 26, 25 and 23 together give level 3, bits 25 and 23 give 2, bit 23 alone gives 1,
  // and none gives 0.
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 26 | 1u << 25 | 1u << 23), 3);
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 25 | 1u << 23), 2);
  EXPECT_EQ(ProcessorLevelFromFeatures(1u << 23), 1);
  EXPECT_EQ(ProcessorLevelFromFeatures(0), 0);
}

TEST(Converter, OptimisationLevelFromTheRegistry) {
  // The file name carries the process id, so parallel runs do not share one registry file, and the
  // unlink makes each run start empty.
  const std::string path = ::testing::TempDir() + "prism_levels_" + std::to_string(::getpid()) + ".txt";
  ::unlink(path.c_str());
  // From here the registry calls read and write this file instead of the system registry.
  registry::SetRegistryFile(path);
  const auto set = [](registry::Value v) {
    registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "OptimisationLevel", v);
  };
  set(registry::Value::Dword(1));
  // A limit of 1 still stays below a processor level of 0, hence the min.
  EXPECT_EQ(ComputeEffectiveLevel(), std::min(1, ProcessorLevel()));
  EXPECT_EQ(EffectiveLevel(), std::min(1, ProcessorLevel()));
  set(registry::Value::Binary({0, 0, 0, 0}));  // the value's type is not looked at
  EXPECT_EQ(ComputeEffectiveLevel(), 0);
  set(registry::Value::Binary({0, 0, 0, 0, 0, 0, 0, 0}));  // longer than 4 bytes: missing
  // Read as if no value were set, so the processor's level applies unchanged.
  EXPECT_EQ(ComputeEffectiveLevel(), ProcessorLevel());
  // The empty name switches the registry back, so later tests do not see this file.
  registry::SetRegistryFile("");
  ::unlink(path.c_str());
}

// Selection starts at the lower of the asked level and the processor's level and goes down to the
// first variant whose width multiple divides the width.
TEST(Converter, SelectionTriesLevelsDownward) {
  const OutputEntry& uyvy_rgb32 = Entry(PrismYuvTable(), Input::Uyvy, Output::Rgb32);
  // Width 24: levels 3 and 2 need multiples of 16, level 1 takes 8.
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 24, 480, 3, 3), &uyvy_rgb32.variants[1]);
  // Width 32 is a multiple of 16, so level 3 is taken as soon as the processor allows it.
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, 480, kAnyLevel, 3), &uyvy_rgb32.variants[3]);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, 480, kAnyLevel, 1), &uyvy_rgb32.variants[1]) << "never above the processor";
  // A negative height is accepted because the variant is flagged for it.
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 32, -480, 2, 3), &uyvy_rgb32.variants[2]);
  // Width 6: 16, 16 and 8 do not divide it, and level 0 has no routine (multiple 0), so nothing is
  // found.
  EXPECT_EQ(SelectVariant(uyvy_rgb32, 6, 480, 3, 3), nullptr);
  EXPECT_EQ(SelectVariant(uyvy_rgb32, -16, 480, 3, 3), nullptr) << "a negative width";
  const OutputEntry& y800_rgb24 = Entry(PrismYuvTable(), Input::Y800, Output::Rgb24);
  // Multiples {1, 4, 4, 0}: level 3 has no routine and 642 is not a multiple of 4, so only level 0
  // remains.
  EXPECT_EQ(SelectVariant(y800_rgb24, 642, 480, 3, 3), &y800_rgb24.variants[0]);
  EXPECT_EQ(SelectVariant(y800_rgb24, 644, 480, -5, 3), &y800_rgb24.variants[0]) << "a negative level: plain only";
  // A copy of the entry with every negative-height flag cleared, so a top-down height fails at
  // every level.
  OutputEntry refusing = y800_rgb24;
  for (auto& v : refusing.variants) v.negative_height = false;
  EXPECT_EQ(SelectVariant(refusing, 644, -480, 3, 3), nullptr);
}

TEST(Converter, AnswersOfTheInterface) {
  // The converter over the Prism YUV table, with nullptr as its second argument.
  FormatConverter converter(PrismYuvTable(), nullptr);
  // YUNV is an alias of YUY2, so it is accepted; with GUID_NULL as output no particular output is
  // named.
  EXPECT_EQ(converter.CheckConversion(FourccGuid("YUNV"), GUID_NULL, 16, 4, 3), S_OK);
  EXPECT_EQ(converter.CheckConversion(FourccGuid("Y41P"), GUID_NULL, 16, 4, 3), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_EQ(converter.CheckConversion(kSubtypeY800, kSubtypeY800, 16, 4, 3), VFW_E_TYPE_NOT_ACCEPTED);
  // UYVY to RGB565 has no level-0 routine, so level 0 refuses the pair.
  EXPECT_EQ(converter.CheckConversion(kSubtypeUyvy, MEDIASUBTYPE_RGB565, 16, 4, 0), VFW_E_TYPE_NOT_ACCEPTED);

  LONG count = -1;
  GUID* subtypes = nullptr;
  // A null pointer for the list is rejected before anything else is looked at.
  EXPECT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 16, 4, 3, &count, nullptr), E_POINTER);
  EXPECT_EQ(converter.GetOutputSubtypes(FourccGuid("Y41P"), 16, 4, 3, &count, &subtypes), VFW_E_TYPE_NOT_ACCEPTED);
  const long blocks = TaskAllocatorOutstandingBlocks();
  // Width 7 is odd, and every UYVY multiple is even, so the list comes back empty without a task
  // allocation: the count of outstanding blocks stays the same.
  ASSERT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 7, 4, 3, &count, &subtypes), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(subtypes, nullptr);
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), blocks);
  // Width 6 fits only UYVY to Y800 at level 0, whose multiple is 2; the caller frees the returned
  // list with CoTaskMemFree.
  ASSERT_EQ(converter.GetOutputSubtypes(kSubtypeUyvy, 6, 4, 3, &count, &subtypes), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(subtypes[0], kSubtypeY800);
  CoTaskMemFree(subtypes);

  std::vector<std::uint8_t> src(64, 128), dst(32, 0xEE);
  // Zero width or zero height yields S_FALSE and dst stays untouched, as checked below.
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 0, 4, 3), S_FALSE);
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 16, 0, 3), S_FALSE);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(32, 0xEE));
  // No UYVY to RGB32 variant takes width 6, so the call fails.
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, MEDIASUBTYPE_RGB32, src.data(), dst.data(), 6, 2, 3), E_FAIL);
  // 16 by 2 UYVY pixels take 64 bytes and give 32 Y800 bytes; each source byte is 128, so each
  // luma byte is 128 as well.
  EXPECT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 16, 2, 3), S_OK);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(32, 128));
}

TEST(Converter, CacheFollowsSubtypesSizeAndLevel) {
  // Level 2 is asked for below, and selection never goes above the processor's level.
  if (ProcessorLevel() < 2) GTEST_SKIP() << "needs SSE";
  FormatConverter converter(PrismYuvTable(), nullptr);
  const OutputEntry& entry = Entry(PrismYuvTable(), Input::Uyvy, Output::Y800);
  // UYVY takes two bytes per pixel and Y800 one, so 32 by 4 pixels need 256 source bytes and 128
  // destination bytes.
  std::vector<std::uint8_t> src(32 * 4 * 2), dst(32 * 4);
  // Width 32 at level 2 fits multiple 16, and level 3 is not tried because only 2 was asked for.
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 32, 4, 2), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[2]);
  // Y422 canonicalises to UYVY, so the same entry is used; only the level changes the cached
  // variant.
  ASSERT_EQ(converter.Convert(FourccGuid("Y422"), kSubtypeY800, src.data(), dst.data(), 32, 4, 0), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[0]);
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 8, 4, 0), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[0]);
  // Width 8 fits level 1's multiple 8, so raising the level from 0 to 1 moves the cache to
  // variants[1].
  ASSERT_EQ(converter.Convert(kSubtypeUyvy, kSubtypeY800, src.data(), dst.data(), 8, 4, 1), S_OK);
  EXPECT_EQ(converter.CachedVariant(), &entry.variants[1]);
}

}  // namespace
}  // namespace prism
