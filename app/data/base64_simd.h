#pragma once
// The vector part of the base64 codec (base64.cpp dispatches and finishes with plain code).
#include <cstddef>
#include <cstdint>

namespace base64_simd {

bool HasAvx2();

// Encodes whole 24-byte blocks from the start of `in` (reading at most `size` bytes) into
// `out`; returns the bytes done (a multiple of 24, 32 characters written per 24).
size_t EncodeBlocksAvx2(const uint8_t* in, size_t size, char* out);

// Decodes whole 32-character blocks from the start of `in` into `out`, which has `room`
// bytes; returns the characters done (a multiple of 32, 24 bytes per 32), or SIZE_MAX when a
// block holds a character outside the alphabet ("=" included).
size_t DecodeBlocksAvx2(const char* in, size_t size, uint8_t* out, size_t room);

}  // namespace base64_simd
