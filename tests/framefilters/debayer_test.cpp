// DeBayer and Bayer to Y800 frames.
#include <random>

#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;

// Holds a pixel in its memory order of blue, green, red; the defaulted == lets one ASSERT_EQ
// compare and print a whole pixel.
struct Pixel {
  std::uint8_t b, g, r;
  bool operator==(const Pixel&) const = default;
};

// Gives the filter an output frame of the chosen RGB subtype with the input's width and the
// absolute value of its height, so a negative, top-first input still yields a valid output type; a
// non-zero processFrame answer fails the test, but the bytes are returned either way.
std::vector<std::uint8_t> debayer(FrameFilter& filter, const FrameTypeInfo& input, const std::vector<std::uint8_t>& raw,
                                  const GUID& outputSubtype = MEDIASUBTYPE_RGB24) {
  MemoryFrame in = frameWith(input, raw);
  MemoryFrame out(frameType(outputSubtype, input.width, std::abs(input.height)));
  EXPECT_EQ(filter.processFrame(&in, &out), 0);
  return out.bytes();
}

Pixel pixelAt(const std::vector<std::uint8_t>& bgr, int width, int row, int column, int bytes = 3) {
  // Rows are taken as tightly packed with no padding: width 8, row 2, column 3 and 4 bytes give
  // offset (2 * 8 + 3) * 4 = 76. Only three bytes are read, so RGB32's fourth byte is left to the
  // callers.
  const std::uint8_t* p = bgr.data() + (std::size_t(row) * width + column) * bytes;
  return {p[0], p[1], p[2]};
}

TEST_F(ModuleTest, DeBayerEqualSamplesGiveGreyWithEveryAlgorithmAndPattern) {
  auto filter = createFilter(u"DeBayer");
  FrameTypeInfo input = frameType(MEDIASUBTYPE_BY8, 7, 5);
  // A flat 7 x 5 field of 77 carries no colour, so each of the 24 mode, pattern and subtype runs
  // below must give 77 in every colour byte and 255 in RGB32's fourth byte.
  std::vector<std::uint8_t> raw(35, 77);
  for (int mode = 0; mode < 3; ++mode)
    for (int pattern = 0; pattern < 4; ++pattern)
      for (const GUID& subtype : {MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32}) {
        ASSERT_EQ(setLong(*filter, u"Mode", mode), ParamOk);
        ASSERT_EQ(setLong(*filter, u"Start Pattern", pattern), ParamOk);
        int bytes = subtype == MEDIASUBTYPE_RGB24 ? 3 : 4;
        auto out = debayer(*filter, input, raw, subtype);
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], (bytes == 4 && i % 4 == 3) ? 255 : 77) << i;
      }
}

// Each pattern's label names the colour at column 0 of row 1, then at column 0 of row 0. With
// one constant value per colour every interpolation must give back exactly those three values.
TEST_F(ModuleTest, DeBayerPatternsPlaceTheColoursAsLabelled) {
  const char* layouts[4][2] = {{"GB", "RG"}, {"BG", "GR"}, {"RG", "GB"}, {"GR", "BG"}};  // even row, odd row
  // Red 200, green 100, blue 50, which in Pixel's blue, green, red order is the {50, 100, 200}
  // expected below.
  auto value = [](char colour) -> std::uint8_t { return colour == 'R' ? 200 : colour == 'G' ? 100 : 50; };
  auto filter = createFilter(u"DeBayer");
  const int w = 8, h = 6;
  for (int pattern = 0; pattern < 4; ++pattern) {
    std::vector<std::uint8_t> raw(w * h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) raw[r * w + c] = value(layouts[pattern][r % 2][c % 2]);
    ASSERT_EQ(setLong(*filter, u"Start Pattern", pattern), ParamOk);
    for (int mode = 0; mode < 3; ++mode)
      for (const GUID& subtype : {MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32}) {
        ASSERT_EQ(setLong(*filter, u"Mode", mode), ParamOk);
        int bytes = subtype == MEDIASUBTYPE_RGB24 ? 3 : 4;
        // Every output pixel must be the same, so the row flip a Y800 input gets cannot affect
        // this check.
        auto out = debayer(*filter, frameType(MEDIASUBTYPE_Y800, w, h), raw, subtype);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c)
            ASSERT_EQ(pixelAt(out, w, r, c, bytes), (Pixel{50, 100, 200})) << pattern << mode << r << c << bytes;
      }
  }
}

// Besides the per-mode values, the loops below expect the border to copy the two interpolated
// pixels of row 1: rows 0 and 2 repeat row 1, column 0 repeats column 1 and column 3 repeats
// column 2.
TEST_F(ModuleTest, DeBayerFourByThreeComputesOnlyTheInnerPixels) {
  // Pattern "GR": row 0 R G R G, row 1 G B G B, row 2 R G R G.
  const std::vector<std::uint8_t> raw = {1, 2, 4, 8, 16, 32, 64, 128, 3, 5, 7, 11};
  struct Case {
    int mode;
    Pixel atBlue, atGreen;  // row 1, columns 1 and 2
  } cases[] = {
      {0, {32, 16, 1}, {32, 64, 4}},  // the 2 x 2 block up and to the left
      {1, {32, 21, 3}, {80, 64, 5}},  // G = (2+5+16+64)>>2, R = (1+4+3+7)>>2; B = (32+128)>>1, R = (4+7)>>1
      {2, {32, 3, 3}, {80, 64, 5}},   // |16-64| > |2-5|: green from up and down
  };
  // The start pattern is left at the filter's default, which the dialog test reads back as 2,
  // "GR", the layout the comment above assumes.
  auto filter = createFilter(u"DeBayer");
  for (const auto& c : cases) {
    ASSERT_EQ(setLong(*filter, u"Mode", c.mode), ParamOk);
    auto out = debayer(*filter, frameType(MEDIASUBTYPE_Y800, 4, 3), raw);
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(pixelAt(out, 4, row, 0), c.atBlue) << c.mode;
      EXPECT_EQ(pixelAt(out, 4, row, 1), c.atBlue) << c.mode;
      EXPECT_EQ(pixelAt(out, 4, row, 2), c.atGreen) << c.mode;
      EXPECT_EQ(pixelAt(out, 4, row, 3), c.atGreen) << c.mode;
    }
  }
}

TEST_F(ModuleTest, DeBayerRowOrderOfTheInputDecidesTheOutputRows) {
  const int w = 6, h = 5;
  std::vector<std::uint8_t> raw(w * h);
  // A fixed seed keeps the random frame the same on every run; the cast keeps the low byte of each
  // 32-bit draw.
  std::mt19937 random(7);
  for (auto& b : raw) b = static_cast<std::uint8_t>(random());
  auto filter = createFilter(u"DeBayer");
  auto topFirst = debayer(*filter, frameType(MEDIASUBTYPE_Y800, w, h), raw);        // output flipped to bottom-up
  auto bottomFirst = debayer(*filter, frameType(MEDIASUBTYPE_RGB8, w, h), raw);     // kept in memory order
  auto negativeRgb8 = debayer(*filter, frameType(MEDIASUBTYPE_RGB8, w, -h), raw);   // top first again
  const std::size_t stride = w * 3;
  for (int k = 0; k < h; ++k) {
    // Row k of the Y800 result must equal row h - 1 - k of the positive-height RGB8 result: the
    // same samples read in opposite row orders.
    EXPECT_TRUE(std::equal(topFirst.begin() + k * stride, topFirst.begin() + (k + 1) * stride,
                           bottomFirst.begin() + (h - 1 - k) * stride));
  }
  EXPECT_EQ(negativeRgb8, topFirst);
}

TEST_F(ModuleTest, DeBayerOddWidthInterpolatesTheLastInnerColumnByItsOwnLayout) {
  // 5 x 3, pattern "GR": row 1 is G B G B G; column 3 is a B site.
  const std::vector<std::uint8_t> raw = {1, 2, 4, 8, 16, 32, 64, 128, 3, 5, 7, 11, 13, 17, 19};
  auto filter = createFilter(u"DeBayer");
  auto out = debayer(*filter, frameType(MEDIASUBTYPE_Y800, 5, 3), raw);
  // Bilinear, the default mode, at the B site in row 1, column 3: blue is its own 3, green
  // averages 8, 17, 128 and 5 to 158 >> 2 = 39, red averages the diagonals 4, 16, 13 and 19 to 52
  // >> 2 = 13; column 4, the last, repeats column 3.
  Pixel expected{3, (8 + 17 + 128 + 5) >> 2, (4 + 16 + 13 + 19) >> 2};
  EXPECT_EQ(pixelAt(out, 5, 1, 3), expected);
  EXPECT_EQ(pixelAt(out, 5, 1, 4), expected);
}

TEST_F(ModuleTest, DeBayerOffersRgb24FirstOnlyOnA24BitScreen) {
  auto filter = createFilter(u"DeBayer");
  FrameTypeInfo input{MEDIASUBTYPE_RGB8, 640, -480, 0};
  for (int depth : {24, 32, 16}) {
    driver_.setScreenBitsPerPixel(depth);
    auto types = outputTypes(*filter, input);
    ASSERT_EQ(types.size(), 2u);
    // Only depth 24 puts RGB24 first; 32 and 16 both lead with RGB32.
    EXPECT_EQ(types[0].subtype, depth == 24 ? MEDIASUBTYPE_RGB24 : MEDIASUBTYPE_RGB32) << depth;
    EXPECT_EQ(types[1].subtype, depth == 24 ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24) << depth;
    EXPECT_EQ(types[0].width, 640);
    EXPECT_EQ(types[0].height, 480);
    EXPECT_EQ(types[0].bufferSize, 0u);
  }
}

TEST_F(ModuleTest, DeBayerFramesBelowThreePixelsShowTheirSamplesAsGrey) {
  auto filter = createFilter(u"DeBayer");
  struct Case {
    int width, height;
  } cases[] = {{2, 2}, {1, 5}, {6, 1}, {2, 7}};
  // Each case has a width or a height below 3, where no pixel is interpolated and every colour
  // byte of a pixel is its own sample.
  for (const auto& c : cases) {
    std::vector<std::uint8_t> raw(c.width * c.height);
    // 10 + i keeps the samples distinct, at most 10 + 13 = 23, so a misplaced pixel cannot match
    // by chance.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(10 + i);
    auto out = debayer(*filter, frameType(MEDIASUBTYPE_Y800, c.width, c.height), raw);
    for (int r = 0; r < c.height; ++r)
      for (int col = 0; col < c.width; ++col) {
        std::uint8_t v = raw[(c.height - 1 - r) * c.width + col];  // top-first input, bottom-first output
        EXPECT_EQ(pixelAt(out, c.width, r, col), (Pixel{v, v, v}));
      }
  }
}

TEST_F(ModuleTest, DeBayerRefusesBuffersSmallerThanTheirFrames) {
  auto filter = createFilter(u"DeBayer");
  // An 8 x 8 Y800 frame needs 64 bytes, so a buffer of 60 makes processFrame answer 1.
  FrameTypeInfo shortInput{MEDIASUBTYPE_Y800, 8, 8, 60};
  MemoryFrame in(shortInput);
  MemoryFrame out(frameType(MEDIASUBTYPE_RGB24, 8, 8));
  EXPECT_EQ(filter->processFrame(&in, &out), 1);
  MemoryFrame fullInput(frameType(MEDIASUBTYPE_Y800, 8, 8));
  // RGB32 at 8 x 8 needs 256 bytes, and 8 * 8 * 3 = 192 falls short, so the output is refused too.
  MemoryFrame shortOutput(FrameTypeInfo{MEDIASUBTYPE_RGB32, 8, 8, 8 * 8 * 3});
  EXPECT_EQ(filter->processFrame(&fullInput, &shortOutput), 1);
}

TEST_F(ModuleTest, BayerToY800PassesTheSamplesOn) {
  auto filter = createFilter(u"Bayer to Y800");
  FrameTypeInfo input = frameType(MEDIASUBTYPE_BY8, 5, -3);
  auto types = outputTypes(*filter, input);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].subtype, MEDIASUBTYPE_Y800);
  EXPECT_EQ(types[0].width, 5);
  // Unlike DeBayer's offered types, the output keeps the signed height -3, so the row order passes
  // through with the bytes.
  EXPECT_EQ(types[0].height, -3);

  std::vector<std::uint8_t> raw(15);
  // i * 17 reaches at most 14 * 17 = 238, so every sample fits a byte and differs from the others.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 17);
  MemoryFrame in = frameWith(input, raw);
  MemoryFrame out(types[0]);
  EXPECT_EQ(filter->processFrame(&in, &out), 0);
  EXPECT_EQ(out.bytes(), raw);

  auto noBuffer = MemoryFrame::withoutBuffer(types[0]);
  EXPECT_EQ(filter->processFrame(&in, &noBuffer), 1);
  MemoryFrame tooSmall(FrameTypeInfo{MEDIASUBTYPE_Y800, 5, 3, 14});
  EXPECT_EQ(filter->processFrame(&in, &tooSmall), 1);
  EXPECT_EQ(tooSmall.bytes(), std::vector<std::uint8_t>(14, 0)) << "nothing copied";
}

}  // namespace
}  // namespace corefilters_test
