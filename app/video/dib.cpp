/*
 * Turns a frame into a 24-bit bottom-up device-independent bitmap in three forms: a byte string, a
 * global memory block and a complete bitmap file. PackedDib does the work; the other two call it
 * and only copy the result into a block or put the 14-byte file header in front of it.
 */
#include "app/video/dib.h"

#include <cstdint>
#include <cstring>

namespace {

// Writes the low `bytes` bytes of value, least significant first, as bitmap headers store numbers;
// `at` plus `bytes` must stay inside out.
void PutLe(QByteArray& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[static_cast<qsizetype>(at) + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

QByteArray PackedDib(const QImage& frame) {
  const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
  const auto width = static_cast<std::uint32_t>(rgb.width());
  const auto height = static_cast<std::uint32_t>(rgb.height());
  // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const std::uint32_t stride = (width * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * height;

  // Zero-filled, so row padding and the header fields left unset are 0.
  QByteArray out(static_cast<qsizetype>(kBitmapInfoHeaderSize + imageSize), '\0');
  PutLe(out, 0, kBitmapInfoHeaderSize, 4);  // biSize
  PutLe(out, 4, width, 4);                  // biWidth
  PutLe(out, 8, height, 4);                 // biHeight, positive: bottom-up
  PutLe(out, 12, 1, 2);                     // biPlanes
  PutLe(out, 14, 24, 2);                    // biBitCount
  PutLe(out, 16, 0, 4);                     // biCompression = BI_RGB
  PutLe(out, 20, imageSize, 4);             // biSizeImage, always filled in
  PutLe(out, 24, 3780, 4);                  // 96 dpi in pixels per metre
  PutLe(out, 28, 3780, 4);
  // biClrUsed and biClrImportant stay 0: no palette at 24 bits.

  auto* pixels = reinterpret_cast<unsigned char*>(out.data()) + kBitmapInfoHeaderSize;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Output row 0 takes the source's last row, which makes the bitmap bottom-up to match the
    // positive height.
    const uchar* src = rgb.constScanLine(static_cast<int>(height - 1 - y));
    unsigned char* dst = pixels + static_cast<std::size_t>(y) * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      // RGB888 holds red, green, blue, while the bitmap holds blue, green, red, so the outer two
      // bytes swap.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return out;
}

HGLOBAL PackedDibBlock(const QImage& frame) {
  const QByteArray dib = PackedDib(frame);
  HGLOBAL block = GlobalAlloc(static_cast<std::size_t>(dib.size()));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), dib.constData(), static_cast<std::size_t>(dib.size()));
  GlobalUnlock(block);
  return block;
}

QByteArray BitmapFile(const QImage& frame) {
  const QByteArray dib = PackedDib(frame);
  QByteArray out(static_cast<qsizetype>(kBitmapFileHeaderSize), '\0');
  out[0] = 'B';
  out[1] = 'M';
  PutLe(out, 2, static_cast<std::uint32_t>(kBitmapFileHeaderSize + dib.size()), 4);
  // The pixels start right after both headers, at byte 54, because a 24-bit bitmap carries no
  // palette.
  PutLe(out, 10, static_cast<std::uint32_t>(kBitmapFileHeaderSize + kBitmapInfoHeaderSize), 4);
  out.append(dib);
  return out;
}
