#pragma once
// SSE2 row kernel of the demosaic: blocks of 16 pixels inside one row, with exactly the bits of
// the plain kernel. The columns it leaves undone are the plain kernel's.
#include <cstdint>

#include "filters/debayer/demosaic.h"

namespace corefilters {

// The three input rows around one computed row.
struct BayerRows {
  const std::uint8_t* up;
  const std::uint8_t* mid;
  const std::uint8_t* down;
};

// Columns [begin, end) of a row.
struct ColumnSpan {
  int begin = 1;
  int end = 1;
};

// Interpolates columns [begin, end) of the row, at least 16 and all but at most one of columns 1
// to width - 2 at each end, and stores them at their places in `outRow` (3 or 4 bytes per pixel),
// or does nothing and returns an empty span for a row too short for one block. Reads
// only columns 0 to width - 1 of the three rows. Writes the pixels of the span and, for 3 bytes
// per pixel, may scribble on the first two bytes of pixel `end` (still inside the row), which the
// caller then writes. Without SSE2 the span is empty.
ColumnSpan demosaicBlocksSse2(const BayerRows& rows, int width, bool blueRow, int nonGreenParity,
                              DemosaicAlgorithm algorithm, int outputBytesPerPixel, std::uint8_t* outRow);

}  // namespace corefilters
