#pragma once
// What the filters may assume about a frame they are handed.
#include <cstdint>

#include "grablib/frame_type.h"
#include "grablib/grablib.h"

namespace corefilters {

// Bytes the frame's buffer holds: the buffer size its type gives, or what the type needs when it
// gives none.
inline std::uint64_t frameCapacity(const GrabLib::FrameTypeInfo& type) {
  return type.bufferSize != 0 ? type.bufferSize : GrabLib::calcRequiredBuffersize(type);
}

inline std::uint32_t absolute(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

// Whole bytes per pixel of a subtype (bits / 8, rounded down).
inline int bytesPerPixel(const GUID& subtype) { return GrabLib::getBitsPerPixel(subtype) / 8; }

}  // namespace corefilters
