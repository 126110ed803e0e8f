// Rotate Flip frames, settings and types.
#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;

// A picture given upright as rows of letters; each pixel is the letter in its first byte and
// the letter plus 1, 2, 3 in the following bytes.
struct Picture {
  // All rows must have the same length, because the width is taken from the first row.
  std::vector<std::string> rows;
  int width() const { return static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
};

// Writes the rows in memory order, so bottom-first storage starts with the last upright row; byte
// k of a pixel is its letter plus k.
std::vector<std::uint8_t> store(const Picture& picture, int bytesPerPixel, bool topRowFirst) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < picture.height(); ++y) {
    const std::string& row = picture.rows[topRowFirst ? y : picture.height() - 1 - y];
    for (char letter : row)
      for (int k = 0; k < bytesPerPixel; ++k) bytes.push_back(static_cast<std::uint8_t>(letter + k));
  }
  return bytes;
}

// Undoes store: it rebuilds the upright rows and checks that the bytes inside each pixel are still
// in order.
Picture upright(const std::vector<std::uint8_t>& bytes, int width, int height, int bytesPerPixel, bool topRowFirst) {
  Picture picture;
  for (int y = 0; y < height; ++y) {
    int memoryRow = topRowFirst ? y : height - 1 - y;
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = bytes.data() + (std::size_t(memoryRow) * width + x) * bytesPerPixel;
      for (int k = 1; k < bytesPerPixel; ++k) EXPECT_EQ(p[k], p[0] + k) << "bytes inside a pixel keep their order";
      row.push_back(static_cast<char>(p[0]));
    }
    picture.rows.push_back(row);
  }
  return picture;
}

// Four pixels wide and three high; quarter turns give a picture three wide and four high.
const Picture kInput{{"abcd", "efgh", "ijkl"}};

struct TransformCase {
  int angle;
  bool flipH, flipV;
  std::vector<std::string> expected;
};

const TransformCase kTransforms[] = {
    {0, true, false, {"dcba", "hgfe", "lkji"}},
    {0, false, true, {"ijkl", "efgh", "abcd"}},
    {0, true, true, {"lkji", "hgfe", "dcba"}},      // the same as 180 degrees
    {90, false, false, {"iea", "jfb", "kgc", "lhd"}},  // top-left: input bottom-left; top-right: input top-left
    {90, true, false, {"aei", "bfj", "cgk", "dhl"}},   // the transposed picture
    {90, false, true, {"lhd", "kgc", "jfb", "iea"}},
    {180, false, false, {"lkji", "hgfe", "dcba"}},
    {180, true, true, {"abcd", "efgh", "ijkl"}},     // both mirrors undo the turn
    {270, false, false, {"dhl", "cgk", "bfj", "aei"}},
    {270, true, true, {"iea", "jfb", "kgc", "lhd"}},
};

struct Format {
  GUID subtype;
  int bytesPerPixel;
  // A heightSign of -1 gives a negative height, which storesTopRowFirst may read as the other row
  // order.
  int heightSign;
};

TEST_F(ModuleTest, RotateFlipGivesTheSameUprightPictureInBothRowOrders) {
  const Format formats[] = {
      {MEDIASUBTYPE_Y800, 1, 1},  {MEDIASUBTYPE_RGB8, 1, 1},   {MEDIASUBTYPE_RGB565, 2, 1},
      {MEDIASUBTYPE_RGB24, 3, 1}, {MEDIASUBTYPE_RGB24, 3, -1}, {MEDIASUBTYPE_RGB32, 4, 1},
  };
  auto filter = createFilter(u"Rotate Flip");
  for (const auto& format : formats) {
    FrameTypeInfo input = frameType(format.subtype, kInput.width(), format.heightSign * kInput.height());
    bool topFirst = storesTopRowFirst(input);
    for (const auto& c : kTransforms) {
      SCOPED_TRACE(testing::Message() << GuidToString(format.subtype) << " " << format.heightSign << " angle " << c.angle
                                      << " H " << c.flipH << " V " << c.flipV);
      ASSERT_EQ(setLong(*filter, u"Rotation Angle", c.angle), ParamOk);
      ASSERT_EQ(setBool(*filter, u"Flip H", c.flipH), ParamOk);
      ASSERT_EQ(setBool(*filter, u"Flip V", c.flipV), ParamOk);
      auto types = outputTypes(*filter, input);
      ASSERT_EQ(types.size(), 1u);
      const FrameTypeInfo& output = types[0];
      // Only pixels move, so the output buffer is the same size as the input.
      EXPECT_EQ(output.bufferSize, input.bufferSize);
      // The output keeps the input's row order, so the same topFirst decodes it.
      EXPECT_EQ(storesTopRowFirst(output), topFirst);
      MemoryFrame in = frameWith(input, store(kInput, format.bytesPerPixel, topFirst));
      MemoryFrame out(output);
      ASSERT_EQ(filter->processFrame(&in, &out), 0);
      // The output height may be negative, so its absolute value is the row count.
      Picture result = upright(out.bytes(), output.width, std::abs(output.height), format.bytesPerPixel, topFirst);
      EXPECT_EQ(result.rows, c.expected);
    }
  }
}

// Wide and tall frames take the block-wise paths (16-byte mirrors, 32 x 32 tiles) and their ends.
TEST_F(ModuleTest, RotateFlipLargeFramesMatchThePixelRule) {
  const Format formats[] = {{MEDIASUBTYPE_Y800, 1, 1},   {MEDIASUBTYPE_RGB8, 1, 1},   {MEDIASUBTYPE_RGB565, 2, 1},
                            {MEDIASUBTYPE_RGB24, 3, 1}, {MEDIASUBTYPE_RGB32, 4, -1}};
  // 75 and 41 are not multiples of 16 or 32, so every block-wise path ends with a partial block.
  const int w = 75, n = 41;
  auto filter = createFilter(u"Rotate Flip");
  for (const auto& format : formats) {
    const int p = format.bytesPerPixel;
    FrameTypeInfo input = frameType(format.subtype, w, format.heightSign * n);
    std::vector<std::uint8_t> bytes(input.bufferSize);
    // Neighbouring bytes differ, and the i / 251 term shifts the pattern along the buffer.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    bool topFirst = storesTopRowFirst(input);
    auto pixel = [&](const std::vector<std::uint8_t>& b, int width, int rows, int x, int y) {
      // Finds the bytes of upright pixel (x, y) in either row order.
      std::size_t at = (std::size_t(topFirst ? y : rows - 1 - y) * width + x) * p;
      return std::vector<std::uint8_t>(b.begin() + at, b.begin() + at + p);
    };
    for (auto [angle, flipH] : {std::pair{0, true}, {90, false}, {90, true}, {270, true}}) {
      ASSERT_EQ(setLong(*filter, u"Rotation Angle", angle), ParamOk);
      ASSERT_EQ(setBool(*filter, u"Flip H", flipH), ParamOk);
      ASSERT_EQ(setBool(*filter, u"Flip V", false), ParamOk);
      FrameTypeInfo output = outputTypes(*filter, input).at(0);
      MemoryFrame in = frameWith(input, bytes), out(output);
      ASSERT_EQ(filter->processFrame(&in, &out), 0);
      int ow = output.width, oh = std::abs(output.height);
      for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
          // The horizontal mirror is applied to the output column first, then the angle maps it to
          // the input. With 90 degrees and no mirror, output (0, 0) comes from input (0, 40), the
          // bottom-left pixel, as in the small table.
          int xs = flipH ? ow - 1 - x : x;
          int xi = angle == 0 ? xs : angle == 90 ? y : w - 1 - y;
          int yi = angle == 0 ? y : angle == 90 ? n - 1 - xs : xs;
          ASSERT_EQ(pixel(out.bytes(), ow, oh, x, y), pixel(bytes, w, n, xi, yi)) << p << " " << angle << " " << x << "," << y;
        }
    }
  }
}

TEST_F(ModuleTest, RotateFlipQuarterTurnsSwapTheSizeAndKeepTheHeightsSign) {
  auto filter = createFilter(u"Rotate Flip");
  ASSERT_EQ(setLong(*filter, u"Rotation Angle", 270), ParamOk);
  FrameTypeInfo input = frameType(MEDIASUBTYPE_RGB24, 640, -480);
  auto types = outputTypes(*filter, input);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].width, 480);
  // The width and height swap, and the height keeps its negative sign, giving 480 x -640.
  EXPECT_EQ(types[0].height, -640);
  EXPECT_EQ(types[0].bufferSize, input.bufferSize);
}

TEST_F(ModuleTest, RotateFlipAngleRules) {
  auto filter = createFilter(u"Rotate Flip");
  // Only 0, 90, 180 and 270 are accepted.
  for (int bad : {45, 360, -90, 1}) EXPECT_EQ(setLong(*filter, u"Rotation Angle", bad), ParamBadValue) << bad;
  startStreamFor(*filter, frameType(MEDIASUBTYPE_Y800, 8, 4));
  // While streaming, 180 keeps the output size and is accepted, but 90 and 270 would swap it and
  // are refused; the mirrors can still change.
  EXPECT_EQ(setLong(*filter, u"Rotation Angle", 180), ParamOk);
  EXPECT_EQ(setLong(*filter, u"Rotation Angle", 90), ParamBadValue);
  EXPECT_EQ(setLong(*filter, u"Rotation Angle", 270), ParamBadValue);
  EXPECT_EQ(getLong(*filter, u"Rotation Angle"), 180);
  EXPECT_EQ(setBool(*filter, u"Flip H", true), ParamOk);
  EXPECT_EQ(setBool(*filter, u"Flip V", true), ParamOk);
  filter->stopStream();
  EXPECT_EQ(setLong(*filter, u"Rotation Angle", 90), ParamOk);
}

TEST_F(ModuleTest, RotateFlipRefusesPixelsItCannotMoveAndShortBuffers) {
  auto filter = createFilter(u"Rotate Flip");
  ASSERT_EQ(setLong(*filter, u"Rotation Angle", 90), ParamOk);
  MemoryFrame packed(frameType(MEDIASUBTYPE_UYVY, 4, 2));
  MemoryFrame out(frameType(MEDIASUBTYPE_UYVY, 2, 4));
  EXPECT_EQ(filter->processFrame(&packed, &out), 0) << "2-byte pixels move as units";
  // 40 bytes is less than the 4 * 4 * 3 = 48 that the size needs, so the frame is refused with 1.
  MemoryFrame shortInput(FrameTypeInfo{MEDIASUBTYPE_RGB24, 4, 4, 40});
  MemoryFrame output(frameType(MEDIASUBTYPE_RGB24, 4, 4));
  EXPECT_EQ(filter->processFrame(&shortInput, &output), 1);
  // A subtype outside the filter's list is refused with 1 as well.
  FrameTypeInfo unknown{MakeGuid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 4, 4, 64};
  MemoryFrame odd(unknown);
  EXPECT_EQ(filter->processFrame(&odd, &output), 1);
}

}  // namespace
}  // namespace corefilters_test
