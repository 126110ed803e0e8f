/*
 * Builds a raw 8-bit mosaic frame, one byte per pixel stored row after row: each pixel keeps a
 * single channel of a computed colour, red at even row and even column, blue at odd row and odd
 * column, green elsewhere.
 */
#include "synthetic_frame.h"

#include <algorithm>
#include <cmath>

namespace framefilter_host {

GrabLib::MemoryFrame syntheticBayerFrame(int width, int height, const GUID& subtype) {
  GrabLib::MemoryFrame frame(GrabLib::FrameTypeInfo{subtype, width, height, 0});
  const double cx = width * 0.2, cy = height * 1.4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rings are centred at (0.2·width, 1.4·height), below the frame; the cubed sine moves
      // brightness within 0.75 ± 0.2, and the left-to-right shade from 0.85 to 1.0 scales red and
      // green only.
      double ring = std::sin(std::hypot(x - cx, y - cy) * 0.12);
      double light = 0.75 + 0.2 * ring * ring * ring;
      double shade = 0.85 + 0.15 * x / std::max(1, width - 1);
      double rgb[3] = {230 * light * shade, 175 * light * shade, 110 * light};
      int colour = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);  // R G / G B
      frame.bytes()[std::size_t(y) * width + x] = static_cast<std::uint8_t>(std::clamp(rgb[colour], 0.0, 255.0));
    }
  }
  return frame;
}

}  // namespace framefilter_host
