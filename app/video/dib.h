#pragma once
// Device-independent bitmaps of frames: the packed form (BITMAPINFOHEADER followed by the
// pixels) that MemoryGetDib hands out, and the bitmap file that MemorySaveImage writes.
// Frames become 24-bit bottom-up bitmaps with rows padded to four bytes.
#include <QByteArray>
#include <QImage>
#include <cstddef>

#include "app/video/global_memory.h"

inline constexpr std::size_t kBitmapInfoHeaderSize = 40;
inline constexpr std::size_t kBitmapFileHeaderSize = 14;

// The packed bitmap of `frame` (any format; converted to 24-bit) as one byte string.
QByteArray PackedDib(const QImage& frame);
// The same in a fresh global memory block; null when memory is short.
HGLOBAL PackedDibBlock(const QImage& frame);
// A complete ".bmp" file.
QByteArray BitmapFile(const QImage& frame);
