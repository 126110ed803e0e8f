/*
 * Implements a fixed pool of media samples. SetProperties records the buffer count, size, prefix
 * and alignment. Commit allocates one block per buffer and wraps an aligned slice of it in a
 * CMediaSample. GetBuffer hands free samples out, and a sample's last Release puts it back on the
 * free list through ReleaseBuffer instead of deleting it. The mutex guards samples_, free_ and
 * memory_, and the freed_ condition lets GetBuffer block until a sample returns or Decommit runs.
 */
#include "dshow/allocator.h"

#include <cstdint>

CMediaSample::CMediaSample(CMemAllocator* allocator, BYTE* buffer, LONG size)
    : allocator_(allocator), buffer_(buffer), size_(size) {}

CMediaSample::~CMediaSample() { DeleteMediaType(media_type_); }

HRESULT STDMETHODCALLTYPE CMediaSample::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IMediaSample) return GetInterface(this, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CMediaSample::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG STDMETHODCALLTYPE CMediaSample::Release() {
  const long n = --refs_;
  // The sample object belongs to the allocator's samples_, so reaching zero only returns it to the
  // free list.
  if (n == 0) allocator_->ReleaseBuffer(this);
  return static_cast<ULONG>(n);
}

HRESULT STDMETHODCALLTYPE CMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (!start || !end) return E_POINTER;
  if (!time_valid_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  // With only a start set, end is reported as start + 1 with VFW_S_NO_STOP_TIME; for example,
  // start 1000 gives end 1001.
  if (!stop_valid_) {
    *end = start_ + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *end = end_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  // A null start clears both times; an end given without a start is stored but not marked valid.
  time_valid_ = start != nullptr;
  stop_valid_ = start && end;
  if (start) start_ = *start;
  if (end) end_ = *end;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::SetSyncPoint(BOOL sync) {
  sync_point_ = sync != 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CMediaSample::SetPreroll(BOOL preroll) {
  preroll_ = preroll != 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CMediaSample::SetDiscontinuity(BOOL discontinuity) {
  discontinuity_ = discontinuity != 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::SetActualDataLength(LONG length) {
  // The length may equal the buffer size but not exceed it; with size 4096, 4096 is accepted and
  // 4097 fails.
  if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
  actual_length_ = length;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::GetMediaType(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  *mt = nullptr;
  if (!media_type_) return S_FALSE;
  *mt = CreateMediaType(media_type_);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CMediaSample::SetMediaType(AM_MEDIA_TYPE* mt) {
  // The old type is always dropped first, so passing null just clears it.
  DeleteMediaType(media_type_);
  media_type_ = nullptr;
  if (!mt) return S_OK;
  media_type_ = CreateMediaType(mt);
  return media_type_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start || !end) return E_POINTER;
  if (!media_time_valid_) return VFW_E_MEDIA_TIME_NOT_SET;
  *start = media_start_;
  *end = media_end_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  media_time_valid_ = start && end;
  if (media_time_valid_) media_start_ = *start, media_end_ = *end;
  return S_OK;
}

// Called on every hand-out so a reused sample starts with its whole buffer as data and with no
// times, flags or type left from its last use.
void CMediaSample::ResetProperties() {
  actual_length_ = size_;
  time_valid_ = stop_valid_ = media_time_valid_ = false;
  sync_point_ = preroll_ = discontinuity_ = false;
  SetMediaType(nullptr);
}

CMemAllocator::CMemAllocator(LPCWSTR name) : CUnknown(name, nullptr) {}

CMemAllocator::~CMemAllocator() { FreeBuffers(); }

HRESULT CMemAllocator::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (riid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(riid, object);
}

HRESULT STDMETHODCALLTYPE CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  // Properties can't change while any sample is still out, because its buffer was sized by the old
  // values.
  if (samples_.size() != free_.size()) return VFW_E_BUFFERS_OUTSTANDING;
  // Alignment must be a positive power of two: 16 & 15 is 0 and passes, while 12 & 11 is 8 and
  // fails.
  if (request->cbAlign <= 0 || (request->cbAlign & (request->cbAlign - 1)) != 0) return VFW_E_BADALIGN;
  if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0) return E_INVALIDARG;
  // The rounding below is done in 64 bits so that adding cbAlign - 1 can't overflow a LONG;
  // cbBuffer 1000 with cbAlign 64 becomes 1024.
  props_ = *request;
  // Buffers hold whole alignment units.
  props_.cbBuffer = static_cast<LONG>((static_cast<std::int64_t>(request->cbBuffer) + request->cbAlign - 1) /
                                      request->cbAlign * request->cbAlign);
  properties_set_ = true;
  *actual = props_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard lock(mutex_);
  *props = props_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMemAllocator::Commit() {
  std::lock_guard lock(mutex_);
  if (committed_) return S_OK;
  if (!properties_set_) return VFW_E_SIZENOTSET;
  // Samples kept from an earlier commit, whose Decommit found some still out, are reused as they
  // are.
  if (samples_.empty()) {
    for (LONG i = 0; i < props_.cBuffers; ++i) {
      // The prefix, the buffer and up to cbAlign extra bytes leave room for cbBuffer bytes after
      // the aligned start.
      const std::size_t bytes = static_cast<std::size_t>(props_.cbPrefix) + static_cast<std::size_t>(props_.cbBuffer) +
                                static_cast<std::size_t>(props_.cbAlign);
      auto memory = std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[bytes]);
      if (!memory) {
        // One failed allocation drops every buffer made so far, so the pool is either complete or
        // empty.
        samples_.clear(), memory_.clear(), free_.clear();
        return E_OUTOFMEMORY;
      }
      // Data starts cbPrefix bytes into the block, rounded up to a multiple of cbAlign; an address
      // of 0x1003 with prefix 0 and alignment 16 becomes 0x1010.
      auto base = reinterpret_cast<std::uintptr_t>(memory.get()) + static_cast<std::uintptr_t>(props_.cbPrefix);
      base = (base + static_cast<std::uintptr_t>(props_.cbAlign) - 1) / static_cast<std::uintptr_t>(props_.cbAlign) *
             static_cast<std::uintptr_t>(props_.cbAlign);
      samples_.push_back(std::make_unique<CMediaSample>(this, reinterpret_cast<BYTE*>(base), props_.cbBuffer));
      free_.push_back(samples_.back().get());
      memory_.push_back(std::move(memory));
    }
  }
  committed_ = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMemAllocator::Decommit() {
  std::lock_guard lock(mutex_);
  // Clearing committed_ and waking every waiter makes blocked GetBuffer calls return
  // VFW_E_NOT_COMMITTED.
  committed_ = false;
  freed_.notify_all();
  // Buffers are freed only when every sample is back; otherwise they stay for the next Commit or
  // the destructor.
  if (samples_.size() == free_.size()) {
    free_.clear();
    samples_.clear();
    memory_.clear();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  CMediaSample* s = nullptr;
  {
    std::unique_lock lock(mutex_);
    // Waits until a sample is free or the allocator is decommitted; the time and flag arguments
    // are ignored.
    freed_.wait(lock, [&] { return !committed_ || !free_.empty(); });
    if (!committed_) return VFW_E_NOT_COMMITTED;
    s = free_.back();
    free_.pop_back();
  }
  // This runs outside the lock, because the sample is already off the free list and no other
  // caller can receive it.
  s->ResetProperties();
  s->refs_ = 1;
  NonDelegatingAddRef();  // a sample out keeps its allocator alive
  // Called with each sample after its reset and before the caller receives it.
  OnSampleHandedOut(s);
  *sample = s;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CMemAllocator::ReleaseBuffer(IMediaSample* sample) {
  auto* s = static_cast<CMediaSample*>(sample);
  {
    std::lock_guard lock(mutex_);
    free_.push_back(s);
    freed_.notify_one();
  }
  // Drops the reference GetBuffer took, so the allocator may go away here once the last sample
  // returns.
  NonDelegatingRelease();
  return S_OK;
}

// Called from the destructor; clears both lists and the memory blocks under the lock.
void CMemAllocator::FreeBuffers() {
  std::lock_guard lock(mutex_);
  free_.clear();
  samples_.clear();
  memory_.clear();
}
