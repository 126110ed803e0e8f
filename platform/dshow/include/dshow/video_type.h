#pragma once
// Uncompressed video media types built field by field, as a source or a host proposes them.
#include "dshow/guids.h"
#include "dshow/media_type.h"

// Bits per pixel of the uncompressed subtypes (16 for any other: the packed YUV and 16-bit grey
// formats).
WORD BitsPerPixel(const GUID& subtype);

// A video type of the subtype and size with a format block of the given format type (none for
// FORMAT_None or GUID_NULL): VIDEOINFOHEADER or VIDEOINFOHEADER2 with the frame time and a
// bitmap header whose compression is the subtype's four characters.
CMediaType VideoType(const GUID& subtype, LONG width, LONG height, const GUID& format = FORMAT_VideoInfo,
                     REFERENCE_TIME frame_time = 333333);
