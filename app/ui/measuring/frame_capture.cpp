#include "frame_capture.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "app/data/jpeg_picture.h"
#include "app/video/camline_control.h"

namespace {

int32_t Int32At(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint16_t Uint16At(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

struct BlockFree {
  void operator()(void* block) const { GlobalFree(block); }
};

}  // namespace

QImage DibToBitmap(HGLOBAL dib) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
  const std::size_t size = GlobalSize(dib);
  if (!bytes || size < 40) return {};
  const uint32_t headerSize = static_cast<uint32_t>(Int32At(bytes));
  const int32_t width = Int32At(bytes + 4);
  const int32_t rawHeight = Int32At(bytes + 8);
  const uint16_t bits = Uint16At(bytes + 14);
  if (headerSize < 40 || width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32)) return {};
  const bool bottomUp = rawHeight > 0;
  const int64_t height = bottomUp ? rawHeight : -int64_t{rawHeight};
  const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  if (height > (1 << 16) || headerSize + stride * std::size_t(height) > size) return {};
  QImage image(width, static_cast<int>(height), QImage::Format_RGB888);
  const int step = bits / 8;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes + headerSize + stride * std::size_t(bottomUp ? height - 1 - y : y);
    uint8_t* out = image.scanLine(static_cast<int>(y));
    for (int32_t x = 0; x < width; ++x) {
      out[3 * x] = row[step * x + 2];  // stored blue, green, red
      out[3 * x + 1] = row[step * x + 1];
      out[3 * x + 2] = row[step * x];
    }
  }
  GlobalUnlock(dib);
  return image;
}

void CaptureFrameInto(TCamlineControl& camera, TJpegPicture& picture) {
  camera.MemorySnapImage();
  std::unique_ptr<void, BlockFree> dib(camera.MemoryGetDib());
  const QImage frame = DibToBitmap(dib.get());
  if (frame.isNull()) throw std::runtime_error("The camera frame could not be read.");
  const auto* bits = frame.constBits();
  std::vector<uint8_t> rgb(std::size_t(frame.width()) * frame.height() * 3);
  for (int y = 0; y < frame.height(); ++y)
    std::memcpy(rgb.data() + std::size_t(y) * frame.width() * 3, bits + std::size_t(y) * frame.bytesPerLine(),
                std::size_t(frame.width()) * 3);
  if (!picture.EncodeRgb(frame.width(), frame.height(), rgb))
    throw std::runtime_error("The camera frame could not be stored as JPEG.");
}
