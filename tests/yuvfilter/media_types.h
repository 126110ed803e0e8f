#pragma once
// Video media types for the tests, built field by field.
#include <cstring>

#include "dshow/guids.h"
#include "dshow/media_type.h"

namespace prism::testing {

// Bits per pixel of the subtypes the tests use (16 for any other).
inline WORD BitsPerPixel(const GUID& subtype) {
  const struct {
    GUID subtype;
    WORD bits;
  } kBits[] = {{MEDIASUBTYPE_RGB32, 32}, {MEDIASUBTYPE_RGB24, 24}, {MEDIASUBTYPE_RGB8, 8}, {FourccGuid("Y800"), 8},
               {FourccGuid("GREY"), 8},  {FourccGuid("I420"), 12},  {FourccGuid("IYU1"), 12}, {FourccGuid("IYU2"), 24},
               {FourccGuid("YVU9"), 9}};
  for (const auto& b : kBits)
    if (b.subtype == subtype) return b.bits;
  return 16;
}

inline CMediaType VideoType(const GUID& subtype, LONG width, LONG height, const GUID& format = FORMAT_VideoInfo,
                            REFERENCE_TIME frame_time = 333333) {
  const WORD bits = BitsPerPixel(subtype);
  CMediaType mt(MEDIATYPE_Video);
  mt.subtype = subtype;
  mt.formattype = format;
  const bool v2 = format == FORMAT_VideoInfo2 || format == FORMAT_MPEG2Video;
  const bool has_block = format == FORMAT_VideoInfo || format == FORMAT_MPEGVideo || v2;
  if (has_block) {
    BYTE* block = mt.AllocFormatBuffer(v2 ? sizeof(VIDEOINFOHEADER2) : sizeof(VIDEOINFOHEADER));
    BITMAPINFOHEADER bmi{};
    bmi.biSize = sizeof bmi;
    bmi.biWidth = width;
    bmi.biHeight = height;
    bmi.biPlanes = 1;
    bmi.biBitCount = bits;
    bmi.biCompression = subtype.Data1;
    bmi.biSizeImage = static_cast<DWORD>(width * (height < 0 ? -height : height) * bits / 8);
    std::memcpy(block + 40, &frame_time, sizeof frame_time);
    std::memcpy(block + (v2 ? 72 : 48), &bmi, sizeof bmi);
  }
  mt.lSampleSize = static_cast<ULONG>(width * (height < 0 ? -height : height) * bits / 8);
  return mt;
}

inline const BITMAPINFOHEADER& Header(const AM_MEDIA_TYPE& mt) { return *VideoBitmapHeader(mt); }

}  // namespace prism::testing
