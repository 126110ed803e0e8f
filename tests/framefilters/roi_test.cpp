// ROI region rules, output types and cut-outs.
#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;

TEST_F(ModuleTest, RoiDefaultsFollowTheInputAndFitAtStreamStart) {
  auto filter = createFilter(u"ROI");
  FrameTypeInfo input = frameType(MEDIASUBTYPE_RGB24, 640, 480);
  // Before the stream starts, the output follows the input size while the stored Width is still
  // the default 2000.
  auto types = outputTypes(*filter, input);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].width, 640);
  EXPECT_EQ(types[0].height, 480);
  EXPECT_EQ(types[0].bufferSize, 640u * 480u * 3u);
  EXPECT_EQ(getLong(*filter, u"Width"), 2000);
  // Starting the stream fits the stored Width and Height to the 640 x 480 input.
  startStreamFor(*filter, input);
  EXPECT_EQ(getLong(*filter, u"Width"), 640);
  EXPECT_EQ(getLong(*filter, u"Height"), 480);

  // An input of size 0 x 0 leads to an output type of width 0.
  FrameTypeInfo any{MEDIASUBTYPE_Y800, 0, 0, 0};
  auto anyTypes = outputTypes(*filter, any);
  ASSERT_EQ(anyTypes.size(), 1u);
  EXPECT_EQ(anyTypes[0].width, 0);
}

TEST_F(ModuleTest, RoiAlignsLeftAndRightAwayFromZero) {
  struct Case {
    std::int32_t left, storedLeft;
  } cases[] = {{0, 0}, {1, 8}, {2, 8}, {3, 16}, {4, 8}, {5, 16}, {6, 16}, {7, 24}, {8, 8}, {13, 24}, {-3, -16}, {-8, -8}};
  for (const auto& c : cases) {
    auto filter = createFilter(u"ROI");
    ASSERT_EQ(setLong(*filter, u"Left", c.left), ParamOk) << c.left;
    EXPECT_EQ(getLong(*filter, u"Left"), c.storedLeft) << c.left;
  }
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Width", 100), ParamOk);
  // A width of 100 is stored as 104, the next multiple of 8.
  EXPECT_EQ(getLong(*filter, u"Width"), 104);
  EXPECT_EQ(setLong(*filter, u"Width", 0), ParamBadValue);
  EXPECT_EQ(setLong(*filter, u"Height", -5), ParamBadValue);
  // The refused Left leaves the earlier values in place, so Width is still 104.
  EXPECT_EQ(setLong(*filter, u"Left", 2147483647), ParamBadValue) << "an edge that cannot be aligned";
  EXPECT_EQ(getLong(*filter, u"Width"), 104);
}

TEST_F(ModuleTest, RoiMovesButKeepsItsSizeWhileStreaming) {
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Width", 320), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Height", 240), ParamOk);
  FrameTypeInfo output = startStreamFor(*filter, frameType(MEDIASUBTYPE_Y800, 640, 480));
  EXPECT_EQ(output.width, 320);
  // Left 320 keeps all 320 columns inside the 640-wide picture; Left 400 would leave 240, so the
  // filter answers ParamBusy and keeps Left at 320.
  EXPECT_EQ(setLong(*filter, u"Left", 320), ParamOk);
  EXPECT_EQ(setLong(*filter, u"Left", 400), ParamBusy) << "only 240 pixels of the region would lie in the picture";
  EXPECT_EQ(getLong(*filter, u"Left"), 320);
  EXPECT_EQ(setLong(*filter, u"Top", 240), ParamOk);
  // While streaming, the region can move but its size cannot change; setting Height to its current
  // 240 is accepted.
  EXPECT_EQ(setLong(*filter, u"Width", 200), ParamBusy);
  EXPECT_EQ(setLong(*filter, u"Height", 240), ParamOk);
  filter->stopStream();
  // Once the stream stops, the size can change again.
  EXPECT_EQ(setLong(*filter, u"Width", 200), ParamOk);
}

TEST_F(ModuleTest, RoiStreamStartWithAnOutputReachingPastTheIntegerRangeHoldsTheRegionInIt) {
  auto filter = createFilter(u"ROI");
  const std::int32_t farLeft = 2147481600;  // a multiple of 8 whose default region still fits
  ASSERT_EQ(setLong(*filter, u"Left", farLeft), ParamOk);
  FrameTypeInfo input = frameType(MEDIASUBTYPE_Y800, 640, 480);
  // With Left near INT32_MAX, a 4000-wide announced output would pass the int32 range, so
  // startStream trims Width to 2147483647 - 2147481600 = 2047.
  FrameTypeInfo announced = frameType(MEDIASUBTYPE_Y800, 4000, 480);
  ASSERT_EQ(filter->startStream(&input, &announced), 0);
  EXPECT_EQ(getLong(*filter, u"Width"), 2147483647 - farLeft);
  MemoryFrame in(input), out(input);
  // 0 means the call succeeded even though it copied nothing.
  EXPECT_EQ(filter->processFrame(&in, &out), 0) << "the region lies outside the picture: nothing to copy";
}

TEST_F(ModuleTest, RoiCutsTheSameUprightPartInBothRowOrders) {
  // 16 x 4 picture, upright pixel (x, y) = 10 * y + x; region x 8..16, y 1..3.
  const int w = 16, h = 4;
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Left", 8), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Top", 1), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Width", 8), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Height", 2), ParamOk);
  for (const GUID& subtype : {MEDIASUBTYPE_Y800, MEDIASUBTYPE_RGB8}) {
    FrameTypeInfo input = frameType(subtype, w, h);
    // Pixels are written in the subtype's memory row order, so both subtypes hold the same upright
    // picture.
    bool topFirst = storesTopRowFirst(input);
    std::vector<std::uint8_t> bytes(w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bytes[(topFirst ? y : h - 1 - y) * w + x] = static_cast<std::uint8_t>(10 * y + x);
    auto types = outputTypes(*filter, input);
    ASSERT_EQ(types.size(), 1u);
    ASSERT_EQ(types[0].width, 8);
    ASSERT_EQ(types[0].height, 2);
    MemoryFrame in = frameWith(input, bytes), out(types[0]);
    ASSERT_EQ(filter->processFrame(&in, &out), 0);
    // Output row y is upright input row y + 1 from column 8, so output (0, 0) must be 10 * 1 + 8 =
    // 18.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out.bytes()[(topFirst ? y : 1 - y) * 8 + x], 10 * (y + 1) + 8 + x) << GuidToString(subtype);
  }
}

TEST_F(ModuleTest, RoiKeepsPixelsWholeAndGivesNoTypeOutsideThePicture) {
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Left", 8), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Width", 8), ParamOk);
  // UYVY stores 2 bytes per pixel, so 24 x 1 pixels take 48 bytes.
  FrameTypeInfo uyvy = frameType(MEDIASUBTYPE_UYVY, 24, 1);
  std::vector<std::uint8_t> bytes(48);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  auto types = outputTypes(*filter, uyvy);
  ASSERT_EQ(types.size(), 1u);
  MemoryFrame in = frameWith(uyvy, bytes), out(types[0]);
  ASSERT_EQ(filter->processFrame(&in, &out), 0);
  // Left 8 and Width 8 take bytes 16 up to 32, which is 8 whole 2-byte pixels starting at pixel 8.
  EXPECT_EQ(out.bytes(), std::vector<std::uint8_t>(bytes.begin() + 16, bytes.begin() + 32));

  ASSERT_EQ(setLong(*filter, u"Left", 800), ParamOk);
  EXPECT_TRUE(outputTypes(*filter, frameType(MEDIASUBTYPE_Y800, 640, 480)).empty());
  ASSERT_EQ(setLong(*filter, u"Left", 0), ParamOk);
  EXPECT_TRUE(outputTypes(*filter, frameType(MEDIASUBTYPE_RGB24, 640, -480)).empty()) << "a negative height never intersects";
}

TEST_F(ModuleTest, RoiOutputWiderThanTheRegionsPartIsPaddedNotOverread) {
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Left", 8), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Width", 16), ParamOk);  // only 8 of these 16 columns lie in a 16-wide picture
  FrameTypeInfo input = frameType(MEDIASUBTYPE_Y800, 16, 2);
  std::vector<std::uint8_t> bytes(32);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(100 + i);
  MemoryFrame in = frameWith(input, bytes);
  // The 12 x 3 output is larger than the 8 x 2 part of the region that lies in the picture.
  MemoryFrame out(frameType(MEDIASUBTYPE_Y800, 12, 3));
  std::fill(out.bytes().begin(), out.bytes().end(), 0xEE);
  ASSERT_EQ(filter->processFrame(&in, &out), 0);
  std::vector<std::uint8_t> expected(36, 0xEE);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 12; ++x) expected[row * 12 + x] = x < 8 ? static_cast<std::uint8_t>(100 + row * 16 + 8 + x) : 0;
  EXPECT_EQ(out.bytes(), expected);
}

}  // namespace
}  // namespace corefilters_test
