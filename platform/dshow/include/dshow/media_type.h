#pragma once
// Media types with their format blocks, laid out as the Windows structures (format blocks are
// read at fixed byte offsets by the filters).
#include <cstddef>

#include "com/guid.h"
#include "com/unknown.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct RECT {
  LONG left, top, right, bottom;
};

struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
};
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48 && sizeof(VIDEOINFOHEADER) == 88);

struct VIDEOINFOHEADER2 {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  DWORD dwInterlaceFlags;
  DWORD dwCopyProtectFlags;
  DWORD dwPictAspectRatioX;
  DWORD dwPictAspectRatioY;
  DWORD dwControlFlags;
  DWORD dwReserved2;
  BITMAPINFOHEADER bmiHeader;
};
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72 && sizeof(VIDEOINFOHEADER2) == 112);

struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;  // from the task allocator
};

// Frees the format block (and releases pUnk); the structure itself stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees the format block and the structure, both from the task allocator.
void DeleteMediaType(AM_MEDIA_TYPE* mt);
// Deep copy into target (which must hold no format block). E_OUTOFMEMORY when the block fails.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A task-allocated deep copy, or null.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);

// An AM_MEDIA_TYPE that owns its format block.
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  explicit CMediaType(const GUID& major);
  CMediaType(const AM_MEDIA_TYPE& other);  // deep copy
  CMediaType(const CMediaType& other);
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);
  ~CMediaType();

  bool IsValid() const { return majortype != GUID_NULL; }
  const GUID* Type() const { return &majortype; }
  const GUID* Subtype() const { return &subtype; }
  const GUID* FormatType() const { return &formattype; }
  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }

  void SetType(const GUID* major) { majortype = *major; }
  void SetSubtype(const GUID* sub) { subtype = *sub; }
  void SetFormatType(const GUID* format) { formattype = *format; }
  void SetSampleSize(ULONG size);
  void SetVariableSize() { bFixedSizeSamples = 0; }
  void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }
  // A zero-filled block of the given size replacing the old one; null when it cannot be had.
  BYTE* AllocFormatBuffer(ULONG length);
  bool SetFormat(const BYTE* format, ULONG length);
  void ResetFormatBuffer();
  void InitMediaType();

  // Major type, subtype, format type and format bytes all equal.
  bool operator==(const CMediaType& other) const;
  // A type with wildcards (GUID_NULL) in major, sub or format type is only partially specified.
  bool IsPartiallySpecified() const;
  bool MatchesPartial(const CMediaType* partial) const;
};

// The bitmap header inside a video type's format block: at byte 48 for VideoInfo and MPEG video,
// at byte 72 for VideoInfo2 and MPEG-2 video; null for every other format type or a block too
// short to hold it.
const BITMAPINFOHEADER* VideoBitmapHeader(const AM_MEDIA_TYPE& mt);
