/*
 * Tests TJpegPicture: it encodes RGB buffers at a set quality, decodes them back to RGB or to
 * padded BGRA rows, loads raw streams, and refuses malformed, mis-sized or oversized input. The
 * pictures come from a smooth synthetic gradient, so decoded bytes can be compared with the known
 * input within a lossy tolerance. Failed loads must clear a picture that held a good stream, and
 * JpegStreamProblem must give the user-facing reason behind the 64-megapixel limit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "app/data/jpeg_picture.h"

namespace {

// Fills width x height RGB pixels row by row: red rises across x, green rises down y, and blue
// stays at 128. For width 40, pixel x = 39 gets red 39 * 255 / 40 = 248.
std::vector<uint8_t> Gradient(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = 128;
    }
  return rgb;
}

TEST(JpegPicture, EncodesDecodesAndReportsItsSize) {
  TJpegPicture picture(95);
  ASSERT_TRUE(picture.EncodeRgb(40, 30, Gradient(40, 30)));
  EXPECT_EQ(picture.Width(), 40);
  EXPECT_EQ(picture.Height(), 30);
  const auto bitmap = picture.DecodeRgb();
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->Pixels.size(), 40u * 30u * 3u);
  const auto original = Gradient(40, 30);
  // JPEG is lossy, so each decoded byte only has to lie within 12 of the source at quality 95.
  for (size_t i = 0; i < original.size(); ++i)
    ASSERT_NEAR(bitmap->Pixels[i], original[i], 12) << "byte " << i;

  TJpegPicture copy;
  ASSERT_TRUE(copy.LoadFromJpegStream(std::span<const uint8_t>(picture.JpegStream())));
  EXPECT_EQ(copy.Width(), 40);
  EXPECT_EQ(copy.JpegStream(), picture.JpegStream());
}

TEST(JpegPicture, LowerQualityGivesASmallerStream) {
  const auto rgb = Gradient(64, 64);
  TJpegPicture low(10);
  TJpegPicture high(100);
  ASSERT_TRUE(low.EncodeRgb(64, 64, rgb));
  ASSERT_TRUE(high.EncodeRgb(64, 64, rgb));
  EXPECT_LT(low.JpegStream().size(), high.JpegStream().size());
  // Quality is clamped into 1..100, so 0 becomes 1 and 250 becomes 100.
  EXPECT_EQ(TJpegPicture(0).CompressionQuality(), 1);
  EXPECT_EQ(TJpegPicture(250).CompressionQuality(), 100);
}

TEST(JpegPicture, BadDataLeavesThePictureEmpty) {
  TJpegPicture good;
  ASSERT_TRUE(good.EncodeRgb(16, 16, Gradient(16, 16)));
  const ByteVector& stream = good.JpegStream();

  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x00, 0x01, 0x02},
      {0xFF, 0xD8},                                   // start of image, nothing more
      std::vector<uint8_t>(stream.begin(), stream.begin() + 20),  // header cut short
  };
  for (const auto& bytes : bad) {
    TJpegPicture picture;
    // A good stream is loaded first, which shows that a failed load clears the earlier content.
    ASSERT_TRUE(picture.LoadFromJpegStream(std::span<const uint8_t>(stream)));
    EXPECT_FALSE(picture.LoadFromJpegStream(std::span<const uint8_t>(bytes)));
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(picture.JpegStream().empty());
    EXPECT_FALSE(picture.DecodeRgb());
  }
}

TEST(JpegPicture, EncodeRejectsSizesThatDoNotFitTheBuffer) {
  TJpegPicture picture;
  const auto rgb = Gradient(8, 8);
  // The buffer holds 8 x 8 x 3 = 192 bytes, and 9 x 8 would need 216. Zero and negative sizes are
  // refused outright, and the picture stays empty.
  EXPECT_FALSE(picture.EncodeRgb(9, 8, rgb));
  EXPECT_FALSE(picture.EncodeRgb(0, 8, rgb));
  EXPECT_FALSE(picture.EncodeRgb(8, -1, rgb));
  EXPECT_TRUE(picture.Empty());
}

TEST(JpegPicture, TruncatedImageDataStillDecodes) {
  // libjpeg pads a stream that ends early; the picture must decode, not abort.
  TJpegPicture full;
  ASSERT_TRUE(full.EncodeRgb(64, 64, Gradient(64, 64)));
  // Keeps the first two thirds of the encoded bytes and drops the end of the image data.
  ByteVector cut(full.JpegStream().begin(),
                 full.JpegStream().begin() + full.JpegStream().size() * 2 / 3);
  TJpegPicture picture;
  ASSERT_TRUE(picture.LoadFromJpegStream(std::move(cut)));
  EXPECT_TRUE(picture.DecodeRgb());
}

// The frame header's height and width, as a hostile file may declare them.
ByteVector WithDeclaredSize(ByteVector stream, int width, int height) {
  // Looks for the baseline frame marker 0xFF 0xC0. After the two marker bytes, the two length
  // bytes and the precision byte come big-endian height and width at offsets 5 to 8. The bound i +
  // 8 < size keeps every write inside the stream.
  for (size_t i = 0; i + 8 < stream.size(); ++i)
    if (stream[i] == 0xFF && stream[i + 1] == 0xC0) {
      stream[i + 5] = static_cast<uint8_t>(height >> 8);
      stream[i + 6] = static_cast<uint8_t>(height);
      stream[i + 7] = static_cast<uint8_t>(width >> 8);
      stream[i + 8] = static_cast<uint8_t>(width);
      return stream;
    }
  ADD_FAILURE() << "no baseline frame header";
  return stream;
}

TEST(JpegPicture, PicturesAbove64MegapixelsAreRefusedWithTheReason) {
  TJpegPicture small;
  ASSERT_TRUE(small.EncodeRgb(8, 8, Gradient(8, 8)));
  // The limit includes 64 x 1024 x 1024 = 67,108,864 pixels. 8192 x 8192 equals it and 65500 x
  // 1024 = 67,072,000 is below it, so both are taken. 65500 x 1025 = 67,137,500 and 8192 x 8193
  // exceed it.
  const struct {
    int width, height;
    bool taken;
  } cases[] = {{16384, 16384, false}, {8192, 8193, false}, {65500, 1025, false},
               {8192, 8192, true},    {65500, 1024, true}};
  for (const auto& c : cases) {
    const auto stream = WithDeclaredSize(small.JpegStream(), c.width, c.height);
    TJpegPicture picture;
    EXPECT_EQ(picture.LoadFromJpegStream(std::span<const uint8_t>(stream)), c.taken) << c.width << "x" << c.height;
    const std::string problem = JpegStreamProblem(stream);
    if (c.taken) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem, "the picture is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                             " pixels; at most 64 megapixels can be used");
    }
  }
  EXPECT_EQ(JpegStreamProblem(std::vector<uint8_t>{1, 2, 3}), "not a JPEG picture that can be read");
}

TEST(JpegPicture, DecodesStraightIntoBgraRows) {
  TJpegPicture picture;
  ASSERT_TRUE(picture.EncodeRgb(13, 5, Gradient(13, 5)));
  const auto rgb = picture.DecodeRgb();
  ASSERT_TRUE(rgb);
  // Thirteen pixels fill 52 bytes, so a stride of 64 leaves 12 padding bytes per row. The 0x5A
  // fill shows any stray write.
  const size_t stride = 13 * 4 + 12;  // rows padded, as an image library may lay them out
  std::vector<uint8_t> bgra(stride * 5, 0x5A);
  ASSERT_TRUE(picture.DecodeBgra(bgra.data(), stride));
  for (size_t y = 0; y < 5; ++y)
    for (size_t x = 0; x < 13; ++x) {
      const uint8_t* p = &bgra[y * stride + x * 4];
      const uint8_t* q = &rgb->Pixels[(y * 13 + x) * 3];
      // Each BGRA pixel is the RGB decode with red and blue swapped and alpha set to 0xFF.
      ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}),
                (std::array<uint8_t, 4>{q[2], q[1], q[0], 0xFF})) << x << "," << y;
    }
  EXPECT_EQ(bgra[13 * 4], 0x5A);  // padding untouched
  // A stride of 51 is one byte short of a row and is refused.
  EXPECT_FALSE(picture.DecodeBgra(bgra.data(), 13 * 4 - 1));
}

}  // namespace
