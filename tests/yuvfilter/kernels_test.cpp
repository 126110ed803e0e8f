// Every routine of both tables at every level against the independent reference, byte for byte,
// over widths the table accepts, both height signs, several source and destination alignments,
// with guard bytes around the destination.
#include <gtest/gtest.h>

#include <string>

#include "reference_frames.h"
#include "yuvfilter/converter/conversion_table.h"
#include "yuvfilter/converter/subtypes.h"
#include "yuvfilter/kernels/routines.h"

namespace prism {
namespace {

using testing::GuardedBuffer;

struct Pair {
  Input in;
  Output out;
  int level;
  std::uint32_t multiple;
};

std::vector<Pair> AllRoutines() {
  std::vector<Pair> pairs;
  for (const ConversionTable* table : {&PrismYuvTable(), &RgbTransformTable()})
    for (const InputEntry& in : table->inputs)
      for (const OutputEntry& out : in.outputs)
        for (int level = 0; level < kLevelCount; ++level)
          if (out.variants[level].routine) pairs.push_back({in.format, out.format, level, out.variants[level].width_multiple});
  return pairs;
}

std::string Name(const Pair& p) {
  return std::string(InputName(p.in)) + "->" + OutputName(p.out) + " L" + std::to_string(p.level);
}

// Converts with the routine at the given alignments and checks bytes and guards.
void Check(const Pair& p, std::uint32_t w, std::int32_t h, std::size_t src_misalign, std::size_t dst_misalign,
           std::uint32_t seed) {
  const std::size_t lines = static_cast<std::size_t>(h < 0 ? -h : h);
  GuardedBuffer src(InputFrameBytes(p.in, p.out, w, lines), src_misalign);
  testing::FillRandom(src.data(), src.size(), seed);
  GuardedBuffer dst(OutputFrameBytes(p.out, w, lines), dst_misalign);
  RoutineAt(p.level, p.in, p.out)(src.data(), dst.data(), w, h);
  const auto expected = testing::ReferenceFrame(p.in, p.out, src.data(), w, h, p.level == 0);
  SCOPED_TRACE(Name(p) + " " + std::to_string(w) + "x" + std::to_string(h) + " src+" + std::to_string(src_misalign) +
               " dst+" + std::to_string(dst_misalign));
  ASSERT_TRUE(dst.GuardsIntact()) << "wrote outside the destination frame";
  const auto actual = dst.Bytes();
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(int(actual[i]), int(expected[i])) << "first difference at byte " << i << " of " << expected.size();
}

TEST(Kernels, EveryRoutineMatchesTheReferenceOverWidthsHeightsAndAlignments) {
  const auto pairs = AllRoutines();
  ASSERT_EQ(pairs.size(), 125u);  // every cell of both tables that names a level
  std::uint32_t seed = 1;
  for (const Pair& p : pairs) {
    const std::uint32_t m = p.multiple;
    // One multiple, an odd count of multiples, a line longer than a 16-pixel step plus a
    // remainder, and a frame of more than one 4096-byte prefetch chunk.
    for (std::uint32_t w : {m, 3 * m, 13 * m * (m < 4 ? 4 : 1), 96 * ((m + 15) / 16) * (m < 16 ? 1 : m / 16) * 2})
      for (std::int32_t h : {1, 3, -2, -5, 30})
        for (auto [sa, da] : {std::pair<std::size_t, std::size_t>{0, 0}, {0, 8}, {8, 3}})
          Check(p, w, h, sa, da, seed++);
  }
}

// Every width the table accepts up to a little past two 32-pixel steps, so every routine meets
// lines shorter than one block, whole blocks, and blocks followed by every possible remainder,
// with lines kept and reversed, at rotating source and destination alignments.
TEST(Kernels, EveryAcceptedWidthUpToTwoBlocksIsConvertedCompletely) {
  std::uint32_t seed = 1000;
  for (const Pair& p : AllRoutines())
    for (std::uint32_t w = p.multiple; w <= 72; w += p.multiple)
      for (std::int32_t h : {1, -3, 4}) {
        Check(p, w, h, seed % 16, (seed / 16) % 16, seed);
        ++seed;
      }
}

// Which level has a routine is the table's business; the level files must agree with it.
TEST(Kernels, LevelFilesProvideExactlyTheRoutinesTheTablesList) {
  for (int in = 0; in < kInputCount; ++in)
    for (int out = 0; out < kOutputCount; ++out)
      for (int level = 0; level < kLevelCount; ++level) {
        bool listed = false;
        for (const ConversionTable* table : {&PrismYuvTable(), &RgbTransformTable()})
          for (const InputEntry& e : table->inputs)
            for (const OutputEntry& o : e.outputs)
              if (e.format == Input(in) && o.format == Output(out) && o.variants[level].width_multiple) listed = true;
        EXPECT_EQ(listed, RoutineAt(level, Input(in), Output(out)) != nullptr)
            << InputName(Input(in)) << "->" << OutputName(Output(out)) << " level " << level;
      }
}

// One source pixel (pair, group) through one routine; bytes of the first destination pixel.
std::vector<int> Convert1(Input in, Output out, int level, std::vector<std::uint8_t> src, std::uint32_t w) {
  std::vector<std::uint8_t> dst(OutputFrameBytes(out, w, 1));
  RoutineAt(level, in, out)(src.data(), dst.data(), w, 1);
  return {dst.begin(), dst.begin() + OutputBytesPerPixel(out)};
}

TEST(Kernels, KnownPixelValues) {
  struct Case {
    Input in;
    Output out;
    std::vector<int> levels;
    std::vector<std::uint8_t> pixel;  // repeated to fill the width
    std::vector<int> expected;
  };
  const std::vector<std::uint8_t> uyvy{90, 81, 240, 81};
  const std::vector<Case> cases = {
      {Input::Uyvy, Output::Rgb32, {1, 2, 3}, uyvy, {15, 15, 235, 235}},
      {Input::Uyvy, Output::Rgb24, {1, 2, 3}, uyvy, {15, 15, 235}},
      {Input::Uyvy, Output::Rgb565, {1, 2}, uyvy, {0x61, 0xE8}},
      {Input::Uyvy, Output::Rgb555, {1, 2}, uyvy, {0x21, 0x74}},
      {Input::Uyvy, Output::Rgb8, {1, 2, 3}, uyvy, {81}},
      {Input::Uyvy, Output::Y800, {1, 2, 3}, uyvy, {81}},
      {Input::Uyvy, Output::Y800, {0}, uyvy, {80}},
      {Input::Uyvy, Output::Rgb565, {1, 2}, {255, 255, 255, 255}, {0xDF, 0xFB}},
      {Input::Uyvy, Output::Rgb32, {1, 2, 3}, {255, 255, 255, 255}, {255, 122, 255, 255}},
      {Input::Uyvy, Output::Rgb32, {1, 2, 3}, {0, 0, 0, 0}, {0, 134, 0, 0}},
      {Input::Y800, Output::Rgb32, {0}, {200}, {200, 200, 200, 255}},
      {Input::Y800, Output::Rgb32, {1, 2, 3}, {200}, {200, 200, 200, 200}},
      {Input::Y800, Output::Rgb565, {0, 1, 2}, {200}, {0x59, 0xCE}},
      {Input::Y800, Output::Rgb555, {0}, {200}, {0x39, 0xE7}},
      {Input::Y800, Output::Rgb555, {1, 2}, {200}, {0x39, 0x67}},
      {Input::Ygb0, Output::Y800, {0}, {0xAB, 0xCD}, {0xAB}},
      {Input::Ygb1, Output::Y800, {0, 1}, {0x02, 0x80}, {160}},
      {Input::Ygb1, Output::Y800, {0}, {0x07, 0x80}, {224}},
      {Input::Ygb1, Output::Y800, {1}, {0x07, 0x80}, {255}},
      {Input::Rgb32, Output::Y800, {0}, {255, 255, 255, 0}, {255}},
      {Input::Rgb32, Output::Y800, {1, 2}, {255, 255, 255, 0}, {253}},
      {Input::Rgb32, Output::Y800, {0}, {0, 0, 255, 0}, {76}},
      {Input::Rgb32, Output::Y800, {1, 2}, {0, 0, 255, 0}, {75}},
      {Input::Rgb32, Output::Y800, {1, 2}, {0, 255, 0, 0}, {149}},
      {Input::Rgb32, Output::Y800, {1, 2}, {255, 0, 0, 0}, {29}},
      {Input::Rgb32, Output::Y800, {0}, {200, 150, 100, 0}, {140}},
      {Input::Rgb32, Output::Y800, {1, 2}, {200, 150, 100, 0}, {139}},
  };
  for (const Case& c : cases)
    for (int level : c.levels) {
      constexpr std::uint32_t kWidth = 32;  // whole SIMD steps at every level
      std::vector<std::uint8_t> src;
      const std::size_t bytes = InputFrameBytes(c.in, c.out, kWidth, 1);
      while (src.size() < bytes) src.insert(src.end(), c.pixel.begin(), c.pixel.end());
      EXPECT_EQ(Convert1(c.in, c.out, level, src, kWidth), c.expected)
          << InputName(c.in) << "->" << OutputName(c.out) << " level " << level;
    }
}

TEST(Kernels, NeutralChromaGivesGreyEqualToLumaAtEveryLevel) {
  for (int y = 0; y < 256; ++y) {
    const std::vector<std::uint8_t> pair{128, static_cast<std::uint8_t>(y), 128, static_cast<std::uint8_t>(y)};
    std::vector<std::uint8_t> src;
    for (int i = 0; i < 16; ++i) src.insert(src.end(), pair.begin(), pair.end());
    for (int level = 0; level < kLevelCount; ++level) ASSERT_EQ(Convert1(Input::Uyvy, Output::Y800, level, src, 32)[0], y);
    ASSERT_EQ(Convert1(Input::Uyvy, Output::Rgb24, 1, src, 32), (std::vector<int>{y, y, y}));
  }
}

TEST(Kernels, PlanarLineOrderAndChromaLines) {
  // I420 8x4: luma line r holds 10 * r, chroma line c holds U = 100 + c, V = 128.
  constexpr std::uint32_t w = 8;
  std::vector<std::uint8_t> src(8 * 4 + 2 * 4 * 2);
  for (int r = 0; r < 4; ++r) std::fill_n(src.begin() + r * 8, 8, static_cast<std::uint8_t>(10 * r + 60));
  for (int c = 0; c < 2; ++c) std::fill_n(src.begin() + 32 + c * 4, 4, static_cast<std::uint8_t>(100 + 50 * c));
  std::fill_n(src.begin() + 40, 8, std::uint8_t{128});
  for (int level : {1, 2}) {
    std::vector<std::uint8_t> dst(w * 4 * 4);
    RoutineAt(level, Input::I420, Output::Rgb32)(src.data(), dst.data(), w, 4);
    // First destination line: luma line 3 (90), chroma line 1 (U 150): blue = 90 + 111*22/64.
    EXPECT_EQ(dst[0], (64 * 90 + 111 * 22) >> 6);
    EXPECT_EQ(dst[1], (64 * 90 - 22 * 22) >> 6);
    // Last destination line: luma line 0 (60), chroma line 0 (U 100).
    EXPECT_EQ(dst[3 * w * 4], (64 * 60 + 111 * -28) >> 6);
  }
}

TEST(Kernels, Yvu9ChromaPlanesInTheirOrder) {
  // YVU9 8x4: luma 100, V plane (first) all 128, U plane (second) all 255: blue-tinted pixels.
  std::vector<std::uint8_t> src(8 * 4 + 2 * 2, 100);
  src[32] = src[33] = 128;
  src[34] = src[35] = 255;
  for (int level : {1, 2}) {
    std::vector<std::uint8_t> dst(8 * 4 * 4);
    RoutineAt(level, Input::Yvu9, Output::Rgb32)(src.data(), dst.data(), 8, 4);
    for (std::size_t i = 0; i < dst.size(); i += 4) {
      ASSERT_EQ(dst[i], 255) << "blue = clamp(100 + 220), level " << level;
      ASSERT_EQ(dst[i + 1], 100 - 44) << "green = 100 + (-22 * 127 >> 6)";
      ASSERT_EQ(dst[i + 2], 100) << "red";
    }
  }
}

TEST(Kernels, YuvToY800LineOrderFollowsHeightSign) {
  std::vector<std::uint8_t> src;  // UYVY 2x2: top line luma 10, bottom line luma 20
  for (std::uint8_t y : {10, 20}) src.insert(src.end(), {128, y, 128, y});
  for (int level = 0; level < kLevelCount; ++level) {
    std::vector<std::uint8_t> dst(4);
    RoutineAt(level, Input::Uyvy, Output::Y800)(src.data(), dst.data(), 2, 2);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{10, 10, 20, 20})) << "level " << level;
    RoutineAt(level, Input::Uyvy, Output::Y800)(src.data(), dst.data(), 2, -2);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{20, 20, 10, 10})) << "level " << level;
  }
}

TEST(Kernels, LumaPlaneCopyIgnoresSourceAlignment) {
  for (int level = 0; level < kLevelCount; ++level) {
    if (!RoutineAt(level, Input::Y800, Output::Rgb8)) continue;
    for (std::int32_t h : {40, -40}) {
      GuardedBuffer a(128 * 40, 0), b(128 * 40, 3);
      testing::FillRandom(a.data(), a.size(), 7);
      std::memcpy(b.data(), a.data(), a.size());
      GuardedBuffer da(128 * 40, 0), db(128 * 40, 0);
      RoutineAt(level, Input::Y800, Output::Rgb8)(a.data(), da.data(), 128, h);
      RoutineAt(level, Input::Y800, Output::Rgb8)(b.data(), db.data(), 128, h);
      EXPECT_EQ(da.Bytes(), db.Bytes());
    }
  }
}

}  // namespace
}  // namespace prism
