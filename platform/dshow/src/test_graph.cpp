/*
 * Provides two test filters for a DirectShow-style graph. PushSource offers exactly one media type
 * on its single output pin; each Push call copies the caller's bytes into a delivery buffer,
 * stamps the given times and flags, and delivers the sample downstream. CaptureSink accepts types
 * through an optional predicate, or else any video major type, and proposes types from its own
 * list. It hands upstream its own allocator, which clamps buffer count and size and can attach one
 * queued media type to the next sample it hands out. The sink stores every accepted sample with
 * its bytes, type and properties, and both Create functions return the filter with one reference
 * already held.
 */
#include "dshow/test_graph.h"

#include <cstring>

// ---- source -------------------------------------------------------------------------------------

class PushSource::OutputPinImpl final : public CBaseOutputPin {
 public:
  OutputPinImpl(PushSource* source, HRESULT* hr) : CBaseOutputPin(TEXT("Push source pin"), source, &source->lock_, hr, TEXT("Output")), source_(source) {}

  HRESULT CheckMediaType(const CMediaType* mt) override {
    // Only major type, subtype and format type are compared, so a type that differs only in its
    // format block or sample size still passes.
    return mt->majortype == source_->offered_.majortype && mt->subtype == source_->offered_.subtype &&
                   mt->formattype == source_->offered_.formattype
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int position, CMediaType* mt) override {
    if (position < 0) return E_INVALIDARG;
    // Exactly one type is offered, at position 0; any later position ends the enumeration.
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *mt = source_->offered_;
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    // One buffer, sized to the largest of the connected sample size, buffer_bytes_ and 1; with
    // sample size 0 and buffer_bytes_ 0 this gives a 1-byte buffer, so the allocator is never
    // asked for zero bytes.
    request->cBuffers = 1;
    request->cbBuffer = std::max<LONG>({static_cast<LONG>(m_mt.lSampleSize), source_->buffer_bytes_, 1});
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
  }

 private:
  PushSource* source_;
};

PushSource::PushSource(const CMediaType& offered)
    : CBaseFilter(TEXT("Push source"), nullptr, &lock_, CLSID_PushSource), offered_(offered) {
  HRESULT hr = S_OK;
  pin_ = new OutputPinImpl(this, &hr);
}

PushSource::~PushSource() { delete pin_; }

PushSource* PushSource::Create(const CMediaType& offered) {
  auto* source = new PushSource(offered);
  // The caller receives this reference and releases it to destroy the filter.
  source->NonDelegatingAddRef();
  return source;
}

CBasePin* PushSource::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* PushSource::OutputPin() { return pin_; }

HRESULT PushSource::Push(const std::vector<std::uint8_t>& frame, const SampleProperties& props) {
  IMediaSample* sample = nullptr;
  HRESULT hr = pin_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  // Frames larger than the buffer are cut to fit: a 1000-byte frame in a 600-byte sample copies
  // 600 bytes and sets the actual length to 600. An empty frame sets length 0 without copying.
  const std::size_t n = std::min<std::size_t>(frame.size(), static_cast<std::size_t>(sample->GetSize()));
  if (n) std::memcpy(data, frame.data(), n);
  sample->SetActualDataLength(static_cast<LONG>(n));
  // Sample time is set only when a start is given, and stop is passed only when it is present too,
  // so a start alone yields a sample with no stop time.
  if (props.start) {
    REFERENCE_TIME start = *props.start, stop = props.stop.value_or(0);
    sample->SetTime(&start, props.stop ? &stop : nullptr);
  }
  // Media times are set only as a pair; a start without a stop is dropped.
  if (props.media_start && props.media_stop) {
    LONGLONG start = *props.media_start, stop = *props.media_stop;
    sample->SetMediaTime(&start, &stop);
  }
  sample->SetSyncPoint(props.sync_point);
  sample->SetPreroll(props.preroll);
  sample->SetDiscontinuity(props.discontinuity);
  hr = pin_->Deliver(sample);
  sample->Release();
  return hr;
}

// ---- sink ---------------------------------------------------------------------------------------

class CaptureSink::AllocatorImpl final : public CMemAllocator {
 public:
  explicit AllocatorImpl(CaptureSink* sink) : CMemAllocator(TEXT("Capture sink allocator")), sink_(sink) {}

  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
    ALLOCATOR_PROPERTIES granted = *request;
    // A zero limit means no limit; otherwise the request is clamped before the base allocator sees
    // it, e.g. 4 buffers with limit_count_ 2 grants 2.
    if (sink_->limit_count_) granted.cBuffers = std::min(granted.cBuffers, sink_->limit_count_);
    if (sink_->limit_bytes_) granted.cbBuffer = std::min(granted.cbBuffer, sink_->limit_bytes_);
    return CMemAllocator::SetProperties(&granted, actual);
  }
  // Request and OnSampleHandedOut share mutex_, so a queued type lands on exactly one later
  // sample.
  void Request(const CMediaType& type) {
    std::lock_guard lock(mutex_);
    pending_ = type;
  }

 protected:
  void OnSampleHandedOut(CMediaSample* sample) override {
    std::lock_guard lock(mutex_);
    // The pending type is consumed by the first sample handed out after Request; later samples
    // carry none.
    if (pending_) {
      sample->SetMediaType(&*pending_);
      pending_.reset();
    }
  }

 private:
  CaptureSink* sink_;
  std::mutex mutex_;
  std::optional<CMediaType> pending_;
};

class CaptureSink::InputPinImpl final : public CBaseInputPin {
 public:
  InputPinImpl(CaptureSink* sink, HRESULT* hr) : CBaseInputPin(TEXT("Capture sink pin"), sink, &sink->lock_, hr, TEXT("Input")), sink_(sink) {}

  HRESULT CheckMediaType(const CMediaType* mt) override {
    // A predicate set on the sink decides alone.
    if (sink_->accept_) return sink_->accept_(*mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return mt->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int position, CMediaType* mt) override {
    if (position < 0) return E_INVALIDARG;
    if (static_cast<std::size_t>(position) >= sink_->proposed_.size()) return VFW_S_NO_MORE_ITEMS;
    *mt = sink_->proposed_[static_cast<std::size_t>(position)];
    return S_OK;
  }
  // Returning the sink's own allocator lets the limits and queued format changes apply when
  // upstream uses it.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override {
    if (!allocator) return E_POINTER;
    return sink_->allocator_->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
  }
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Samples for which the base class returns anything other than S_OK are passed back
    // unrecorded.
    if (hr != S_OK) return hr;
    ReceivedSample r;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = sample->GetActualDataLength();
    r.bytes.assign(data, data + length);
    r.size = sample->GetSize();
    r.type = m_mt;
    REFERENCE_TIME start = 0, stop = 0;
    const HRESULT times = sample->GetTime(&start, &stop);
    // A success code other than S_OK gives a start without a stop, so stop is recorded only on
    // S_OK.
    if (SUCCEEDED(times)) r.props.start = start;
    if (times == S_OK) r.props.stop = stop;
    LONGLONG ms = 0, me = 0;
    if (sample->GetMediaTime(&ms, &me) == S_OK) r.props.media_start = ms, r.props.media_stop = me;
    r.props.sync_point = sample->IsSyncPoint() == S_OK;
    r.props.preroll = sample->IsPreroll() == S_OK;
    r.props.discontinuity = sample->IsDiscontinuity() == S_OK;
    std::lock_guard lock(sink_->received_mutex_);
    sink_->received_.push_back(std::move(r));
    return S_OK;
  }

 private:
  CaptureSink* sink_;
};

CaptureSink::CaptureSink() : CBaseFilter(TEXT("Capture sink"), nullptr, &lock_, CLSID_CaptureSink) {
  HRESULT hr = S_OK;
  pin_ = new InputPinImpl(this, &hr);
  allocator_ = new AllocatorImpl(this);
  // The sink holds one allocator reference for its lifetime and drops it in the destructor.
  allocator_->NonDelegatingAddRef();
}

CaptureSink::~CaptureSink() {
  delete pin_;
  allocator_->NonDelegatingRelease();
}

CaptureSink* CaptureSink::Create() {
  auto* sink = new CaptureSink;
  sink->NonDelegatingAddRef();
  return sink;
}

CBasePin* CaptureSink::GetPin(int n) { return n == 0 ? pin_ : nullptr; }
IPin* CaptureSink::InputPin() { return pin_; }
void CaptureSink::RequestFormatChange(const CMediaType& type) { allocator_->Request(type); }
const CMediaType& CaptureSink::ConnectedType() { return pin_->CurrentMediaType(); }

// Returns a copy taken under the lock, so callers can read it while samples keep arriving.
std::vector<ReceivedSample> CaptureSink::Received() {
  std::lock_guard lock(received_mutex_);
  return received_;
}
