#pragma once
// Mirrored row copies with the byte shuffles of newer x86 instruction sets: dst pixel i takes
// src pixel count - 1 - i, for pixels of 1, 2 or 4 bytes. Each works in blocks from the start
// of dst and returns how many pixels it did: all of them when the row holds at least one block
// (the last block may overlap the one before), else none. Only to be called where usableKernels
// allows the level; built for other processors they do nothing and return 0.
#include <cstdint>

namespace corefilters {

int mirrorBlocksSsse3(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel);
int mirrorBlocksAvx2(const std::uint8_t* src, std::uint8_t* dst, int count, int bytesPerPixel);

}  // namespace corefilters
