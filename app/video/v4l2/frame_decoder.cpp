#include "app/video/v4l2/frame_decoder.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <libyuv/convert_argb.h>

namespace {

inline std::uint8_t Clamp8(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A frame nobody else holds any more is decoded into again instead of allocating anew.
QImage ReuseOrMake(QImage& out, int width, int height) {
  if (out.size() == QSize(width, height) && out.format() == QImage::Format_RGB32 &&
      out.isDetached())
    return std::move(out);
  return QImage(width, height, QImage::Format_RGB32);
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
  QImage frame = ReuseOrMake(out, width, height);
  std::uint8_t* dst = frame.bits();
  const int dstStride = static_cast<int>(frame.bytesPerLine());
  // libyuv's SIMD rows (BT.601 studio range for YUV, as capture hardware sends it); "ARGB" in
  // libyuv is the byte order B, G, R, A of QImage::Format_RGB32.
  switch (layout) {
    case PixelLayout::YUYV:
    case PixelLayout::UYVY: {
      // Whole pixel pairs through libyuv; a lone last pixel of an odd width has no V of its own
      // and would make libyuv read past the row.
      const int even = width & ~1;
      if (even > 0) {
        if (layout == PixelLayout::YUYV)
          libyuv::YUY2ToARGB(data, stride, dst, dstStride, even, height);
        else
          libyuv::UYVYToARGB(data, stride, dst, dstStride, even, height);
      }
      if (width % 2) {
        const int yo = layout == PixelLayout::YUYV ? 0 : 1;
        for (int y = 0; y < height; ++y) {
          const std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * stride + 2 * (width - 1);
          std::uint8_t rgb[3];
          YuvToRgb(p[yo], p[1 - yo], 128, rgb);
          auto* q = reinterpret_cast<QRgb*>(frame.scanLine(y)) + (width - 1);
          *q = qRgb(rgb[0], rgb[1], rgb[2]);
        }
      }
      break;
    }
    case PixelLayout::GREY:
      libyuv::J400ToARGB(data, stride, dst, dstStride, width, height);
      break;
    case PixelLayout::RGB24:  // bytes R, G, B: libyuv's "RAW"
      libyuv::RAWToARGB(data, stride, dst, dstStride, width, height);
      break;
    case PixelLayout::BGR24:  // bytes B, G, R: libyuv's "RGB24"
      libyuv::RGB24ToARGB(data, stride, dst, dstStride, width, height);
      break;
    case PixelLayout::MJPEG:
      return false;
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
  QImage frame = ReuseOrMake(out, width, height);
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(used));
  jpeg_read_header(&info, TRUE);
  // Straight into the display format: B, G, R, 255 per pixel is QImage::Format_RGB32.
  info.out_color_space = JCS_EXT_BGRA;
  // Chroma doubled by libjpeg-turbo's merged SIMD upsampler: about a third faster per frame,
  // and a camera's 4:2:2 or 4:2:0 chroma carries no finer detail to interpolate.
  info.do_fancy_upsampling = FALSE;
  if (static_cast<int>(info.image_width) != width || static_cast<int>(info.image_height) != height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (static_cast<int>(info.output_width) != width ||
      static_cast<int>(info.output_height) != height || info.output_components != 4) {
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
