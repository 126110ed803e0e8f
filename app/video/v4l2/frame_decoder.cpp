#include "app/video/v4l2/frame_decoder.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

inline std::uint8_t Clamp8(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool DecodePacked(PixelLayout layout, const std::uint8_t* data, std::size_t used, int width,
                  int height, int bytesPerLine, QImage& out) {
  if (layout == PixelLayout::MJPEG) return false;
  const int bpp = (layout == PixelLayout::GREY) ? 1 : (layout == PixelLayout::YUYV ||
                                                        layout == PixelLayout::UYVY) ? 2 : 3;
  const int stride = std::max(bytesPerLine, width * bpp);
  if (used < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                 static_cast<std::size_t>(width * bpp))
    return false;
  // A frame nobody else holds any more is decoded into again instead of allocating anew.
  QImage frame;
  if (out.size() == QSize(width, height) && out.format() == QImage::Format_RGB888 &&
      out.isDetached())
    frame = std::move(out);
  else
    frame = QImage(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* dst = frame.scanLine(y);
    switch (layout) {
      case PixelLayout::YUYV:
      case PixelLayout::UYVY: {
        const int yo = layout == PixelLayout::YUYV ? 0 : 1;  // offset of the first luma byte
        const int co = 1 - yo;                               // offset of the first chroma byte
        for (int x = 0; x + 1 < width; x += 2) {
          const std::uint8_t* p = src + 2 * x;
          // The chroma terms are shared by both pixels of the pair.
          const int d = p[co] - 128;
          const int e = p[co + 2] - 128;
          const int r = 409 * e, g = -100 * d - 208 * e, b = 516 * d;
          std::uint8_t* q = dst + 3 * x;
          for (int i = 0; i < 2; ++i, q += 3) {
            const int c = 298 * (p[yo + 2 * i] - 16) + 128;
            q[0] = Clamp8((c + r) >> 8);
            q[1] = Clamp8((c + g) >> 8);
            q[2] = Clamp8((c + b) >> 8);
          }
        }
        if (width % 2) {
          const std::uint8_t* p = src + 2 * (width - 1);
          YuvToRgb(p[yo], p[co], 128, dst + 3 * (width - 1));
        }
        break;
      }
      case PixelLayout::GREY:
        for (int x = 0; x < width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
        break;
      case PixelLayout::RGB24:
        std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
        break;
      case PixelLayout::BGR24:
        for (int x = 0; x < width; ++x) {
          dst[3 * x] = src[3 * x + 2];
          dst[3 * x + 1] = src[3 * x + 1];
          dst[3 * x + 2] = src[3 * x];
        }
        break;
      case PixelLayout::MJPEG:
        break;
    }
  }
  out = std::move(frame);
  return true;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

bool DecodeJpeg(const std::uint8_t* data, std::size_t used, int width, int height, QImage& out) {
  if (used < 4) return false;
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegFail;
  error.mgr.emit_message = JpegQuiet;
  // Everything that setjmp must survive lives outside the protected part.
  QImage frame(width, height, QImage::Format_RGB888);
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(used));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (static_cast<int>(info.output_width) != width ||
      static_cast<int>(info.output_height) != height || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = frame.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out = std::move(frame);
  return true;
}

}  // namespace

void YuvToRgb(int y, int u, int v, std::uint8_t* rgb) {
  const int c = 298 * (y - 16) + 128;
  const int d = u - 128;
  const int e = v - 128;
  rgb[0] = Clamp8((c + 409 * e) >> 8);
  rgb[1] = Clamp8((c - 100 * d - 208 * e) >> 8);
  rgb[2] = Clamp8((c + 516 * d) >> 8);
}

bool PixelLayoutOf(std::uint32_t fourcc, PixelLayout& layout) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: layout = PixelLayout::YUYV; return true;
    case V4L2_PIX_FMT_UYVY: layout = PixelLayout::UYVY; return true;
    case V4L2_PIX_FMT_GREY: layout = PixelLayout::GREY; return true;
    case V4L2_PIX_FMT_RGB24: layout = PixelLayout::RGB24; return true;
    case V4L2_PIX_FMT_BGR24: layout = PixelLayout::BGR24; return true;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: layout = PixelLayout::MJPEG; return true;
    default: return false;
  }
}

bool DecodeFrame(PixelLayout layout, const std::uint8_t* data, std::size_t used, int width,
                 int height, int bytesPerLine, QImage& out) {
  if (!data || width <= 0 || height <= 0) return false;
  if (layout == PixelLayout::MJPEG) return DecodeJpeg(data, used, width, height, out);
  return DecodePacked(layout, data, used, width, height, bytesPerLine, out);
}
