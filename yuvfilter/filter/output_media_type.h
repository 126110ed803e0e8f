#pragma once
// The media type the filters offer for an output subtype: a VIDEOINFOHEADER with the bitmap
// header, colour masks or grey palette the subtype needs, and unpadded lines.
#include <cstdint>

#include "dshow/media_type.h"

namespace prism {

// E_FAIL for a subtype neither table has, or a frame too big for a 32-bit size; E_OUTOFMEMORY
// when the format block cannot be had.
HRESULT BuildOutputMediaType(const GUID& subtype, std::int32_t width, std::int32_t height, REFERENCE_TIME frame_time,
                             CMediaType* mt);

}  // namespace prism
