/*
 * Builds video media types: bits per pixel come from small subtype tables, and for
 * VIDEOINFOHEADER-style formats a format block gets the frame time and bitmap header at their
 * standard offsets.
 */
#include "dshow/video_type.h"

#include <cstring>

WORD BitsPerPixel(const GUID& subtype) {
  const struct {
    const GUID* subtype;
    WORD bits;
  } kBits[] = {{&MEDIASUBTYPE_RGB32, 32}, {&MEDIASUBTYPE_RGB24, 24}, {&MEDIASUBTYPE_RGB8, 8}};
  for (const auto& b : kBits)
    if (*b.subtype == subtype) return b.bits;
  const struct {
    char code[5];
    WORD bits;
  } kFourcc[] = {{"Y800", 8}, {"GREY", 8}, {"I420", 12}, {"IYU1", 12}, {"IYU2", 24}, {"YVU9", 9}};
  for (const auto& b : kFourcc)
    if (FourccGuid(b.code) == subtype) return b.bits;
  // Any subtype in neither table counts as 16 bits.
  return 16;
}

CMediaType VideoType(const GUID& subtype, LONG width, LONG height, const GUID& format, REFERENCE_TIME frame_time) {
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
    // Offset 40 is AvgTimePerFrame in both headers; the bitmap header starts at 48 in
    // VIDEOINFOHEADER and at 72 in VIDEOINFOHEADER2.
    std::memcpy(block + 40, &frame_time, sizeof frame_time);
    std::memcpy(block + (v2 ? 72 : 48), &bmi, sizeof bmi);
  }
  // A negative (top-down) height counts by its magnitude: RGB24 at 640 by -480 gives 640*480*24/8
  // = 921600 bytes.
  mt.lSampleSize = static_cast<ULONG>(width * (height < 0 ? -height : height) * bits / 8);
  return mt;
}
