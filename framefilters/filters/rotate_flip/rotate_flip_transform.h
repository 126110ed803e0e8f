#pragma once
// Quarter turns and mirrors of pictures with 1 to 4 bytes per pixel, in either row order.
#include <cstdint>

#include "filters/common/kernel_choice.h"

namespace corefilters {

struct PictureLayout {
  int width = 0;          // pixels
  int rows = 0;           // |height|
  int bytesPerPixel = 1;  // 1 to 4
  bool topRowFirst = true;
};

// The output, seen upright, is the input turned clockwise by `angle` (0, 90, 180 or 270), then
// mirrored left-right (flipH), then top-bottom (flipV). It is rows x width after 90 and 270
// degrees, width x rows otherwise, and stores its rows in the input's order.
void rotateFlip(const std::uint8_t* input, const PictureLayout& layout, int angle, bool flipH, bool flipV,
                std::uint8_t* output, KernelChoice kernels = KernelChoice::Fastest);

}  // namespace corefilters
