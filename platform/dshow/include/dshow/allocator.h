#pragma once
// Media samples and the memory allocator that owns their buffers.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "dshow/interfaces.h"
#include "dshow/unknown_base.h"

class CMemAllocator;

// A buffer with its times, flags and an optional media type (a format change) attached. It goes
// back to its allocator when the last reference is released.
class CMediaSample : public IMediaSample {
 public:
  CMediaSample(CMemAllocator* allocator, BYTE* buffer, LONG size);
  virtual ~CMediaSample();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetPointer(BYTE** buffer) override;
  LONG GetSize() override { return size_; }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT IsSyncPoint() override { return sync_point_ ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(BOOL sync) override;
  HRESULT IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
  HRESULT SetPreroll(BOOL preroll) override;
  LONG GetActualDataLength() override { return actual_length_; }
  HRESULT SetActualDataLength(LONG length) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE** mt) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(BOOL discontinuity) override;
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // Clears times, flags, length and type before the sample is handed out again.
  void ResetProperties();

 private:
  friend class CMemAllocator;
  CMemAllocator* allocator_;
  BYTE* buffer_;
  LONG size_;
  std::atomic<long> refs_{0};
  LONG actual_length_ = 0;
  bool time_valid_ = false, stop_valid_ = false, media_time_valid_ = false;
  REFERENCE_TIME start_ = 0, end_ = 0;
  LONGLONG media_start_ = 0, media_end_ = 0;
  bool sync_point_ = false, preroll_ = false, discontinuity_ = false;
  AM_MEDIA_TYPE* media_type_ = nullptr;
};

// Fixed-size buffers, allocated at Commit. GetBuffer waits for a free sample while committed.
class CMemAllocator : public CUnknown, public IMemAllocator {
 public:
  explicit CMemAllocator(const char16_t* name = u"Memory allocator");
  ~CMemAllocator() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override;
  HRESULT Commit() override;
  HRESULT Decommit() override;
  HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
  HRESULT ReleaseBuffer(IMediaSample* sample) override;

 protected:
  // Called on every sample handed out by GetBuffer, under no lock (subclasses attach types).
  virtual void OnSampleHandedOut(CMediaSample*) {}

 private:
  void FreeBuffers();

  std::mutex mutex_;
  std::condition_variable freed_;
  ALLOCATOR_PROPERTIES props_{0, 0, 1, 0};
  bool committed_ = false;
  bool properties_set_ = false;
  std::vector<std::unique_ptr<BYTE[]>> memory_;
  std::vector<std::unique_ptr<CMediaSample>> samples_;
  std::vector<CMediaSample*> free_;
};
