/*
 * Manages AM_MEDIA_TYPE values whose format block comes from the task allocator and which may hold
 * an optional IUnknown reference. The free functions free, copy and allocate these structures.
 * CMediaType wraps them as a value type that owns its format block and reference, copying them
 * deeply and freeing them on destruction. The comparison helpers match types exactly or against a
 * partly filled pattern, and VideoBitmapHeader finds the bitmap header inside video format blocks.
 */
#include "dshow/media_type.h"

#include <cstring>

#include "com/task_allocator.h"
#include "dshow/guids.h"

// Leaves the struct empty but reusable, and it can be called twice. Only the GUIDs and sample
// fields are kept.
void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat != 0 || mt.pbFormat) CoTaskMemFree(mt.pbFormat);
  mt.cbFormat = 0;
  mt.pbFormat = nullptr;
  if (mt.pUnk) {
    mt.pUnk->Release();
    mt.pUnk = nullptr;
  }
}

// For structs that were themselves allocated with CoTaskMemAlloc, such as those from
// CreateMediaType.
void DeleteMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  FreeMediaType(*mt);
  CoTaskMemFree(mt);
}

// Whatever the target held before is overwritten without being freed, so callers must free it
// first, as operator= does. If allocation fails, the target is left with no format block and no
// pUnk.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  *target = *source;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      target->cbFormat = 0;
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    target->cbFormat = 0;
    target->pbFormat = nullptr;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  if (FAILED(CopyMediaType(mt, source))) {
    CoTaskMemFree(mt);
    return nullptr;
  }
  return mt;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} { InitMediaType(); }
CMediaType::CMediaType(const GUID& major) : CMediaType() { majortype = major; }
// Starts zeroed, so a failed copy's fallback to InitMediaType has nothing to free.
CMediaType::CMediaType(const AM_MEDIA_TYPE& other) : AM_MEDIA_TYPE{} {
  if (FAILED(CopyMediaType(this, &other))) InitMediaType();
}
CMediaType::CMediaType(const CMediaType& other) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(other)) {}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  if (&other == this) return *this;
  // Self-assignment is skipped above because freeing first would destroy the source before the
  // copy.
  FreeMediaType(*this);
  if (FAILED(CopyMediaType(this, &other))) InitMediaType();
  return *this;
}
CMediaType& CMediaType::operator=(const CMediaType& other) { return *this = static_cast<const AM_MEDIA_TYPE&>(other); }
CMediaType::~CMediaType() { FreeMediaType(*this); }

void CMediaType::InitMediaType() {
  FreeMediaType(*this);
  *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
  // Defaults are fixed-size samples of size 1.
  bFixedSizeSamples = 1;
  lSampleSize = 1;
}

void CMediaType::SetSampleSize(ULONG size) {
  if (size == 0) {
    SetVariableSize();
  } else {
    bFixedSizeSamples = 1;
    lSampleSize = size;
  }
}

// If allocation fails, the old buffer and length stay as they were. The new buffer is zero-filled.
BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!block) return nullptr;
  std::memset(block, 0, length);
  CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = length;
  return block;
}

bool CMediaType::SetFormat(const BYTE* format, ULONG length) {
  if (!AllocFormatBuffer(length)) return false;
  if (length) std::memcpy(pbFormat, format, length);
  return true;
}

void CMediaType::ResetFormatBuffer() {
  CoTaskMemFree(pbFormat);
  pbFormat = nullptr;
  cbFormat = 0;
}

bool CMediaType::operator==(const CMediaType& other) const {
  // Format bytes are compared only when the lengths are equal and nonzero. pUnk is ignored.
  return majortype == other.majortype && subtype == other.subtype && formattype == other.formattype &&
         cbFormat == other.cbFormat && (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

bool CMediaType::IsPartiallySpecified() const {
  return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

// GUID_NULL in the pattern acts as a wildcard. Format bytes are checked only when the pattern
// names a format type.
bool CMediaType::MatchesPartial(const CMediaType* partial) const {
  if (partial->majortype != GUID_NULL && partial->majortype != majortype) return false;
  if (partial->subtype != GUID_NULL && partial->subtype != subtype) return false;
  if (partial->formattype != GUID_NULL) {
    if (partial->formattype != formattype) return false;
    if (partial->cbFormat != cbFormat) return false;
    if (cbFormat && std::memcmp(partial->pbFormat, pbFormat, cbFormat) != 0) return false;
  }
  return true;
}

const BITMAPINFOHEADER* VideoBitmapHeader(const AM_MEDIA_TYPE& mt) {
  std::size_t offset;
  if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo)
    offset = 48;
  else if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video)
    offset = 72;
  else
    return nullptr;
  // The buffer must hold the whole header past its offset. With an offset of 48 and a 40-byte
  // header, cbFormat must be at least 88, or null is returned.
  if (!mt.pbFormat || mt.cbFormat < offset + sizeof(BITMAPINFOHEADER)) return nullptr;
  return reinterpret_cast<const BITMAPINFOHEADER*>(mt.pbFormat + offset);
}
