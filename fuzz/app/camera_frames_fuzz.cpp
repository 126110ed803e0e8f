// Camera frames from a device or a driver are input like any other: a packed bitmap handed to
// DibToBitmap and a captured buffer handed to the frame decoder never crash or read past their
// end, whatever their bytes say. The first bytes choose the decoder's layout and frame size.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/video/camera_error.h"
#include "app/video/dib_to_bitmap.h"
#include "app/video/v4l2/frame_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(size);
  if (block) {
    if (size) std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    try {
      const QImage image = DibToBitmap(block);  // frees the block
      if (image.isNull()) __builtin_trap();       // success means a picture
    } catch (const ECameraError&) {
    }
  }
  if (size < 4) return 0;
  constexpr PixelLayout kLayouts[] = {PixelLayout::YUYV, PixelLayout::UYVY, PixelLayout::GREY,
                                      PixelLayout::RGB24, PixelLayout::BGR24, PixelLayout::MJPEG};
  const PixelLayout layout = kLayouts[data[0] % 6];
  const int width = 1 + data[1] % 64;
  const int height = 1 + data[2] % 64;
  const int bytesPerLine = data[3] % 2 ? 0 : width * 4;
  QImage out;
  DecodeFrame(layout, data + 4, size - 4, width, height, bytesPerLine, out);
  return 0;
}
