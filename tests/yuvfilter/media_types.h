#pragma once
// Video media types for the tests, built field by field.
#include "dshow/video_type.h"

namespace prism::testing {

using ::BitsPerPixel;
using ::VideoType;

inline const BITMAPINFOHEADER& Header(const AM_MEDIA_TYPE& mt) { return *VideoBitmapHeader(mt); }

}  // namespace prism::testing
