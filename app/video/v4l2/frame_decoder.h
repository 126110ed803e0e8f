#pragma once
// Turns the bytes of a captured V4L2 buffer into a 32-bit RGB frame (QImage::Format_RGB32, the
// format the screen takes without conversion). Packed YUV uses the BT.601 studio-range
// equations that capture hardware uses. Runs on the capture thread.
#include <QImage>
#include <cstddef>
#include <cstdint>

enum class PixelLayout { YUYV, UYVY, GREY, RGB24, BGR24, MJPEG };

// The layout of a V4L2 pixel format code, or false for one we cannot show.
bool PixelLayoutOf(std::uint32_t fourcc, PixelLayout& layout);

// Decodes one buffer of `used` bytes into `out`, reusing its pixels when nobody else holds them.
// Returns false when the buffer is too short for the frame or the compressed data is broken
// (`out` then holds no picture anyone relies on).
bool DecodeFrame(PixelLayout layout, const std::uint8_t* data, std::size_t used, int width,
                 int height, int bytesPerLine, QImage& out);

// One pixel of studio-range YCbCr as 8-bit RGB.
void YuvToRgb(int y, int u, int v, std::uint8_t* rgb);
