#include <gtest/gtest.h>

#include <cstdlib>

#include "app/data/jpeg_picture.h"

namespace {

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
  EXPECT_EQ(TJpegPicture(0).CompressionQuality(), 1);
  EXPECT_EQ(TJpegPicture(250).CompressionQuality(), 100);
}

TEST(JpegPicture, BadDataLeavesThePictureEmpty) {
  TJpegPicture good;
  ASSERT_TRUE(good.EncodeRgb(16, 16, Gradient(16, 16)));
  const std::vector<uint8_t>& stream = good.JpegStream();

  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x00, 0x01, 0x02},
      {0xFF, 0xD8},                                   // start of image, nothing more
      std::vector<uint8_t>(stream.begin(), stream.begin() + 20),  // header cut short
  };
  for (const auto& bytes : bad) {
    TJpegPicture picture;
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
  EXPECT_FALSE(picture.EncodeRgb(9, 8, rgb));
  EXPECT_FALSE(picture.EncodeRgb(0, 8, rgb));
  EXPECT_FALSE(picture.EncodeRgb(8, -1, rgb));
  EXPECT_TRUE(picture.Empty());
}

TEST(JpegPicture, TruncatedImageDataStillDecodes) {
  // libjpeg pads a stream that ends early; the picture must decode, not abort.
  TJpegPicture full;
  ASSERT_TRUE(full.EncodeRgb(64, 64, Gradient(64, 64)));
  std::vector<uint8_t> cut(full.JpegStream().begin(),
                           full.JpegStream().begin() + full.JpegStream().size() * 2 / 3);
  TJpegPicture picture;
  ASSERT_TRUE(picture.LoadFromJpegStream(std::move(cut)));
  EXPECT_TRUE(picture.DecodeRgb());
}

}  // namespace
