#pragma once
// Thin C-style calls into libjpeg. libjpeg reports fatal errors by longjmp, so each call keeps
// its setjmp inside a function with no C++ objects alive; callers own every buffer.
#include <cstddef>
#include <cstdint>

namespace jpeg_codec {

// The most pixels a picture may have: a camera frame or project picture is far smaller, and a
// header alone (a few hundred bytes) must not make us allocate gigabytes.
constexpr long long kMaxPixels = 8192LL * 8192LL;  // 64 megapixels

enum class HeaderCheck { Ok, NotJpeg, TooLarge };

// Reads the header only; width and height are set whenever the header could be read.
HeaderCheck ReadSize(const uint8_t* data, size_t size, int* width, int* height);

enum class PixelLayout {
  Rgb888,  // 3 bytes: R, G, B
  Bgra,    // 4 bytes: B, G, R, 0xFF (QImage's RGB32 on a little-endian machine)
};

// Decodes into rows of `stride` bytes (sizes as ReadSize gave them).
bool Decode(const uint8_t* data, size_t size, int width, int height, PixelLayout layout,
            uint8_t* pixels, size_t stride);

// Compresses RGB888 pixels; on success *out is a malloc'd buffer the caller frees with free().
bool EncodeRgb(const uint8_t* rgb, int width, int height, int quality, unsigned char** out,
               unsigned long* outSize);

}  // namespace jpeg_codec
