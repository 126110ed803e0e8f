#pragma once
// Frame types as the camera class library describes them, its colour-format numbers and the
// subtype GUIDs of those formats.
#include <cstddef>
#include <cstdint>

#include "com/guid.h"

namespace GrabLib {

// 28 bytes, copied by value. Width and height 0 in a type list mean "any size"; bufferSize 0
// means "not given".
struct FrameTypeInfo {
  GUID subtype;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t bufferSize = 0;
};
static_assert(sizeof(FrameTypeInfo) == 28 && offsetof(FrameTypeInfo, width) == 16 && offsetof(FrameTypeInfo, bufferSize) == 24);

enum tColorformatEnum : std::int32_t {
  eRGB32 = 1,
  eRGB24 = 2,
  eRGB565 = 3,
  eRGB555 = 4,
  eRGB8 = 5,
  eUYVY = 6,
  eY800 = 7,
  eBY8 = 10,
};

// The public subtype identifiers: DirectShow's RGB ones and the FOURCC-based ones.
constexpr GUID MEDIASUBTYPE_RGB8 = MakeGuid(0xE436EB7A, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
constexpr GUID MEDIASUBTYPE_RGB565 = MakeGuid(0xE436EB7B, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
constexpr GUID MEDIASUBTYPE_RGB555 = MakeGuid(0xE436EB7C, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
constexpr GUID MEDIASUBTYPE_RGB24 = MakeGuid(0xE436EB7D, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid(0xE436EB7E, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
constexpr GUID MEDIASUBTYPE_UYVY = MakeGuid(0x59565955, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
constexpr GUID MEDIASUBTYPE_Y800 = MakeGuid(0x30303859, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
constexpr GUID MEDIASUBTYPE_BY8 = MakeGuid(0x20385942, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);

}  // namespace GrabLib
