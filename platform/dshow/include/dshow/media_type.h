#pragma once
// Media types that own their format blocks, and the helpers that copy and free them.
#include <cstddef>

#include "com/guid.h"
#include "com/unknown.h"
#include "dshow/media_structs.h"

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
