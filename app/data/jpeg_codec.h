#pragma once
// Thin C-style calls into libjpeg. libjpeg reports fatal errors by longjmp, so each call keeps
// its setjmp inside a function with no C++ objects alive; callers own every buffer.
#include <cstddef>
#include <cstdint>

namespace jpeg_codec {

// Reads the header only. false on anything that is not a decodable JPEG header.
bool ReadSize(const uint8_t* data, size_t size, int* width, int* height);

// Decodes into rgb (width * height * 3 bytes, sizes as ReadSize gave them).
bool DecodeRgb(const uint8_t* data, size_t size, int width, int height, uint8_t* rgb);

// Compresses RGB888 pixels; on success *out is a malloc'd buffer the caller frees with free().
bool EncodeRgb(const uint8_t* rgb, int width, int height, int quality, unsigned char** out,
               unsigned long* outSize);

}  // namespace jpeg_codec
