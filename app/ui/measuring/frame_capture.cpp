/*
 * Turns a camera frame into a JPEG picture: CaptureFrameInto snaps the frame, unpacks the bitmap
 * into a QImage and hands it to EncodeImage, which packs its rows for the picture's encoder.
 */
#include "frame_capture.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/data/jpeg_picture.h"
#include "app/video/camline_control.h"
#include "app/video/dib_to_bitmap.h"

bool EncodeImage(const QImage& image, TJpegPicture& picture) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const auto rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
  // Rows are copied one by one because QImage pads each scan line to four bytes; a 5-pixel row
  // holds 15 bytes but its scan line is 16.
  std::vector<uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), rgb.constScanLine(y),
                rowBytes);
  return picture.EncodeRgb(rgb.width(), rgb.height(), pixels);
}

void CaptureFrameInto(TCamlineControl& camera, TJpegPicture& picture) {
  camera.MemorySnapImage();
  const QImage frame = DibToBitmap(camera.MemoryGetDib());  // frees the block
  if (!EncodeImage(frame, picture))
    throw std::runtime_error("The camera frame could not be stored as JPEG.");
}
