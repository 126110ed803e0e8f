/*
 * Maps the library's colour-format numbers to subtype GUIDs, bits per pixel and row order through
 * one table. Each lookup is a linear search, and unknown input gives GUID_NULL, 0 or false.
 */
#include <array>
#include <cstdlib>

#include "grablib/grablib.h"

namespace GrabLib {

namespace {

struct ColourFormat {
  tColorformatEnum number;
  GUID subtype;
  int bitsPerPixel;
  bool bottomUp;  // DIB-style RGB buffers store the bottom row first
};

constexpr std::array kFormats{
    ColourFormat{eRGB32, MEDIASUBTYPE_RGB32, 32, true},   ColourFormat{eRGB24, MEDIASUBTYPE_RGB24, 24, true},
    ColourFormat{eRGB565, MEDIASUBTYPE_RGB565, 16, true}, ColourFormat{eRGB555, MEDIASUBTYPE_RGB555, 16, true},
    ColourFormat{eRGB8, MEDIASUBTYPE_RGB8, 8, true},      ColourFormat{eUYVY, MEDIASUBTYPE_UYVY, 16, false},
    ColourFormat{eY800, MEDIASUBTYPE_Y800, 8, false},     ColourFormat{eBY8, MEDIASUBTYPE_BY8, 8, false},
};

const ColourFormat* find(const GUID& subtype) {
  for (const auto& f : kFormats)
    if (f.subtype == subtype) return &f;
  return nullptr;
}

}  // namespace

GUID getSubtypeFromColorformat(tColorformatEnum format) {
  for (const auto& f : kFormats)
    if (f.number == format) return f.subtype;
  return GUID_NULL;
}

int getBitsPerPixel(const GUID& subtype) {
  const ColourFormat* f = find(subtype);
  return f ? f->bitsPerPixel : 0;
}

bool isBottomUpFrameType(const GUID& subtype) {
  const ColourFormat* f = find(subtype);
  return f && f->bottomUp;
}

std::uint32_t calcRequiredBuffersize(const FrameTypeInfo& type) {
  const ColourFormat* f = find(type.subtype);
  if (!f) return 0;
  // Magnitudes are taken in 64 bits, so negative sizes count and the product cannot overflow:
  // RGB32 at 640 by -480 gives 307200 pixels and 1228800 bytes.
  std::uint64_t pixels = std::uint64_t(std::llabs(type.width)) * std::uint64_t(std::llabs(type.height));
  std::uint64_t bytes = pixels * std::uint64_t(f->bitsPerPixel) / 8;
  // Sizes beyond 32 bits report 0, like an unknown subtype; 70000 by 70000 at 32 bits gives 0.
  return bytes > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(bytes);
}

}  // namespace GrabLib
