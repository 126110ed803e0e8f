#pragma once
// DibToBitmap: a packed device-independent bitmap (a BITMAPINFOHEADER, its palette and the
// pixels, in one global memory block) becomes a bitmap by putting the 14-byte bitmap file header
// in front of it and reading the result as a ".bmp" file.
#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/video/global_memory.h"

struct TBitmapFileHeader {
  std::uint32_t paletteEntries = 0;
  std::uint32_t fileSize = 0;     // header + info header + palette + pixels
  std::uint32_t pixelOffset = 0;  // from the start of the file
  std::array<std::uint8_t, 14> bytes{};  // "BM", file size, two reserved words, pixel offset
};

// The file header for the packed bitmap in `dib` (`size` bytes). The palette has the header's
// colours-used count of entries, or 2 to the power of the bit count for 8 bits or less when that
// count is 0. An image-size field of 0 (allowed for uncompressed bitmaps) is computed from the
// dimensions. Nullopt when the bytes are no packed bitmap or the block is shorter than the file
// it describes.
std::optional<TBitmapFileHeader> BitmapFileHeaderFor(const std::uint8_t* dib, std::size_t size);

// The bitmap of the block; frees the block in every case. Throws ECameraError when the block
// holds no readable bitmap.
QImage DibToBitmap(HGLOBAL block);
