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

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** buffer) override;
  LONG STDMETHODCALLTYPE GetSize() override { return size_; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return sync_point_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL sync) override;
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL preroll) override;
  LONG STDMETHODCALLTYPE GetActualDataLength() override { return actual_length_; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG length) override;
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** mt) override;
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL discontinuity) override;
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* start, LONGLONG* end) override;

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
  explicit CMemAllocator(LPCWSTR name = TEXT("Memory allocator"));
  ~CMemAllocator() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* props) override;
  HRESULT STDMETHODCALLTYPE Commit() override;
  HRESULT STDMETHODCALLTYPE Decommit() override;
  HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override;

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
