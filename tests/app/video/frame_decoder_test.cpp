// Decoding captured buffers: the studio-range colour equations, byte orders, odd widths, short
// buffers and compressed frames.
#include "app/video/v4l2/frame_decoder.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

TEST(FrameDecoder, StudioRangeYuvBecomesFullRangeRgb) {
  struct Case {
    int y, u, v;
    int r, g, b;
  };
  const Case cases[] = {
      {16, 128, 128, 0, 0, 0},        {235, 128, 128, 255, 255, 255},
      {126, 128, 128, 128, 128, 128}, {81, 90, 240, 255, 0, 0},
      {145, 54, 34, 0, 255, 0},       {41, 240, 110, 0, 0, 255},
      {0, 0, 0, 0, 135, 0},  // out-of-range input clamps instead of wrapping
  };
  for (const Case& c : cases) {
    std::uint8_t rgb[3];
    YuvToRgb(c.y, c.u, c.v, rgb);
    EXPECT_NEAR(rgb[0], c.r, 1) << c.y << "," << c.u << "," << c.v;
    EXPECT_NEAR(rgb[1], c.g, 1) << c.y << "," << c.u << "," << c.v;
    EXPECT_NEAR(rgb[2], c.b, 1) << c.y << "," << c.u << "," << c.v;
  }
}

TEST(FrameDecoder, PackedLayoutsReadTheirOwnByteOrder) {
  // Two pixels, a dark one then a light one, neutral chroma; a padded row of 8 bytes.
  const std::vector<std::uint8_t> yuyv = {16, 128, 235, 128, 0xEE, 0xEE, 0xEE, 0xEE,
                                          16, 128, 235, 128};
  const std::vector<std::uint8_t> uyvy = {128, 16, 128, 235, 0xEE, 0xEE, 0xEE, 0xEE,
                                          128, 16, 128, 235};
  for (auto [layout, bytes] : {std::pair{PixelLayout::YUYV, yuyv}, std::pair{PixelLayout::UYVY, uyvy}}) {
    QImage out;
    ASSERT_TRUE(DecodeFrame(layout, bytes.data(), bytes.size(), 2, 2, 8, out));
    EXPECT_EQ(out.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(1, 1), qRgb(255, 255, 255));
    // One byte short of the last row: refused, nothing read past the end.
    EXPECT_FALSE(DecodeFrame(layout, bytes.data(), bytes.size() - 1, 2, 2, 8, out));
  }
  const std::uint8_t odd[] = {16, 128, 235, 128, 81, 90};  // 3 pixels wide
  QImage out;
  ASSERT_TRUE(DecodeFrame(PixelLayout::YUYV, odd, sizeof odd, 3, 1, 6, out));
  std::uint8_t lone[3];
  YuvToRgb(81, 90, 128, lone);  // the last pixel has no pair partner with V: neutral V
  EXPECT_EQ(out.pixel(2, 0), qRgb(lone[0], lone[1], lone[2]));

  const std::uint8_t bgr[] = {1, 2, 3};
  ASSERT_TRUE(DecodeFrame(PixelLayout::BGR24, bgr, 3, 1, 1, 3, out));
  EXPECT_EQ(out.pixel(0, 0), qRgb(3, 2, 1));
  const std::uint8_t grey[] = {77};
  ASSERT_TRUE(DecodeFrame(PixelLayout::GREY, grey, 1, 1, 1, 1, out));
  EXPECT_EQ(out.pixel(0, 0), qRgb(77, 77, 77));
}

std::vector<std::uint8_t> CompressSolid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b;
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&info);
  std::free(mem);
  return out;
}

TEST(FrameDecoder, CompressedFramesDecodeAndBrokenOnesAreDropped) {
  const auto jpeg = CompressSolid(16, 8, 200, 100, 50);
  QImage out;
  ASSERT_TRUE(DecodeFrame(PixelLayout::MJPEG, jpeg.data(), jpeg.size(), 16, 8, 0, out));
  EXPECT_NEAR(qRed(out.pixel(7, 4)), 200, 3);
  EXPECT_NEAR(qGreen(out.pixel(7, 4)), 100, 3);
  EXPECT_NEAR(qBlue(out.pixel(7, 4)), 50, 3);
  // A frame of another size than negotiated, a truncated one and garbage.
  EXPECT_FALSE(DecodeFrame(PixelLayout::MJPEG, jpeg.data(), jpeg.size(), 32, 8, 0, out));
  // A truncated frame may decode partly; it must only never read past its end.
  (void)DecodeFrame(PixelLayout::MJPEG, jpeg.data(), jpeg.size() / 3, 16, 8, 0, out);
  const std::vector<std::uint8_t> garbage(100, 0x5A);
  EXPECT_FALSE(DecodeFrame(PixelLayout::MJPEG, garbage.data(), garbage.size(), 16, 8, 0, out));

  PixelLayout layout;
  EXPECT_TRUE(PixelLayoutOf(V4L2_PIX_FMT_MJPEG, layout));
  EXPECT_EQ(layout, PixelLayout::MJPEG);
  EXPECT_FALSE(PixelLayoutOf(V4L2_PIX_FMT_H264, layout));
}

}  // namespace
