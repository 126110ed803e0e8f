/*
 * Implements the base classes that filters and pins build on. CBaseFilter moves its connected pins
 * through stop, pause and run, hands out pin enumerators and registers itself through the filter
 * mapper. CBasePin negotiates a connection by trying media types and calling the check, set and
 * complete hooks in order. CBaseOutputPin agrees an allocator with the downstream IMemInputPin and
 * delivers samples to its Receive, which CBaseInputPin implements. Pins connect only while the
 * filter is stopped, pausing commits the output allocators, and stopping decommits them.
 */
#include "dshow/base_filter.h"

#include <cstring>
#include <vector>

#include "com/task_allocator.h"
#include "dshow/filter_mapper.h"

namespace {

// Copies at most capacity - 1 characters and always terminates the result; a null source gives an
// empty name. With capacity 4, a six-character source keeps its first three.
void CopyName(WCHAR* target, std::size_t capacity, LPCWSTR source) {
  std::size_t n = 0;
  if (source)
    for (; n + 1 < capacity && source[n]; ++n) target[n] = source[n];
  target[n] = 0;
}

// A null on either side never matches, so FindPin with a null id finds nothing.
bool SameName(LPCWSTR a, LPCWSTR b) { return a && b && WideStringView(a) == WideStringView(b); }

// Plain reference-counted enumerators over a snapshot.
class PinEnumerator final : public IEnumPins {
 public:
  // Takes the pin list once, at creation, and holds a filter reference for the enumerator's
  // lifetime.
  explicit PinEnumerator(CBaseFilter* filter) : filter_(filter) {
    filter_->AddRef();
    for (int i = 0; i < filter->GetPinCount(); ++i) pins_.push_back(filter->GetPin(i));
  }
  ~PinEnumerator() { filter_->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IEnumPins) return GetInterface(this, object);
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override {
    if (!pins) return E_POINTER;
    ULONG n = 0;
    // Each returned pin carries its own reference for the caller. With 3 pins, Next(2) returns
    // S_OK, and a second Next(2) returns one pin and S_FALSE.
    for (; n < count && pos_ < pins_.size(); ++n, ++pos_) {
      pins[n] = pins_[pos_];
      pins[n]->AddRef();
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    pos_ += count;
    // A position past the end is kept, so the next Next returns nothing.
    return pos_ <= pins_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** clone) override {
    if (!clone) return E_POINTER;
    // The clone takes a fresh snapshot from the filter and starts at the same position.
    auto* e = new PinEnumerator(filter_);
    e->pos_ = pos_;
    *clone = e;
    return S_OK;
  }

 private:
  CBaseFilter* filter_;
  std::vector<IPin*> pins_;
  std::size_t pos_ = 0;
  std::atomic<ULONG> refs_{1};
};

class TypeEnumerator final : public IEnumMediaTypes {
 public:
  explicit TypeEnumerator(CBasePin* pin) : pin_(pin) { pin_->AddRef(); }
  ~TypeEnumerator() { pin_->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IEnumMediaTypes) return GetInterface(this, object);
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    if (!types) return E_POINTER;
    ULONG n = 0;
    while (n < count) {
      CMediaType mt;
      // Asks the pin for types by index until GetMediaType returns anything other than S_OK; each
      // type handed out is a new copy that the caller frees.
      if (pin_->GetMediaType(pos_, &mt) != S_OK) break;
      ++pos_;
      types[n] = CreateMediaType(&mt);
      if (!types[n]) break;
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // Only moves the index; an index past the last type makes the next Next return nothing.
    pos_ += static_cast<int>(count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** clone) override {
    if (!clone) return E_POINTER;
    auto* e = new TypeEnumerator(pin_);
    e->pos_ = pos_;
    *clone = e;
    return S_OK;
  }

 private:
  CBasePin* pin_;
  int pos_ = 0;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

// ---- CBaseFilter --------------------------------------------------------------------------------

CBaseFilter::CBaseFilter(LPCWSTR name, IUnknown* outer, CCritSec* lock, REFCLSID clsid)
    : CUnknown(name, outer), m_clsid(clsid), m_pLock(lock) {}

CBaseFilter::~CBaseFilter() {
  // Drops the reference SetSyncSource took on the clock.
  if (m_pClock) m_pClock->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (riid == IID_IBaseFilter) return GetInterface(static_cast<IBaseFilter*>(this), object);
  if (riid == IID_IMediaFilter) return GetInterface(static_cast<IMediaFilter*>(this), object);
  if (riid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), object);
  if (riid == IID_IAMovieSetup) return GetInterface(static_cast<IAMovieSetup*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(riid, object);
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Stop() {
  CAutoLock lock(*m_pLock);
  HRESULT result = S_OK;
  // Only a paused or running filter deactivates its pins. The first failure is returned, but every
  // connected pin is still visited and the state becomes stopped regardless.
  if (m_State != State_Stopped)
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin->IsConnected()) {
        const HRESULT hr = pin->Inactive();
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  m_State = State_Stopped;
  return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Pause() {
  CAutoLock lock(*m_pLock);
  // Pins are activated only when coming from stopped, which is when an output pin commits its
  // allocator. A failing pin ends the loop and leaves the state unchanged.
  if (m_State == State_Stopped)
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin->IsConnected()) {
        const HRESULT hr = pin->Active();
        if (FAILED(hr)) return hr;
      }
    }
  m_State = State_Paused;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(*m_pLock);
  // The start time is stored first. From stopped, the filter passes through Pause so allocators
  // are committed before the pins run.
  m_tStart = start;
  if (m_State == State_Stopped) {
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  // Running while already running skips the pins and only records the new start time.
  if (m_State != State_Running)
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin->IsConnected()) {
        const HRESULT hr = pin->Run(start);
        if (FAILED(hr)) return hr;
      }
    }
  m_State = State_Running;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = m_State;
  return S_OK;
}

// The graph hands every filter its clock; the filter keeps it until another (or none) replaces it.
HRESULT STDMETHODCALLTYPE CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(*m_pLock);
  // The AddRef comes before the Release so that passing the clock already held can't free it in
  // between.
  if (clock) clock->AddRef();
  if (m_pClock) m_pClock->Release();
  m_pClock = clock;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(*m_pLock);
  *clock = m_pClock;
  if (m_pClock) m_pClock->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = new PinEnumerator(this);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  CAutoLock lock(*m_pLock);
  // Pins are matched by name, which QueryId also returns as the pin id.
  for (int i = 0; i < GetPinCount(); ++i)
    if (SameName(GetPin(i)->Name(), id)) {
      *pin = GetPin(i);
      (*pin)->AddRef();
      return S_OK;
    }
  return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  // The graph name is cut to MAX_FILTER_NAME - 1 characters, and the caller receives a reference
  // on the graph.
  CopyName(info->achName, MAX_FILTER_NAME, m_graphName.c_str());
  info->pGraph = m_pGraph;
  if (m_pGraph) m_pGraph->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock lock(*m_pLock);
  // The graph pointer is kept without a reference, and a null name is stored as empty.
  m_pGraph = graph;
  m_graphName = name ? name : TEXT("");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CBaseFilter::Register() {
  const AMOVIESETUP_FILTER* setup = GetSetupData();
  // A filter without setup data has nothing to register and reports S_FALSE.
  if (!setup) return S_FALSE;
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CreateFilterMapper(CLSID_FilterMapper2, IID_IFilterMapper2, reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  // Version 1 registration data, built from the setup record's merit and pin list.
  const REGFILTER2 data{1, setup->dwMerit, setup->nPins, setup->lpPin};
  // The null category and instance arguments leave their choice to the mapper.
  hr = mapper->RegisterFilter(*setup->clsID, setup->strName, nullptr, nullptr, nullptr, &data);
  mapper->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Unregister() {
  const AMOVIESETUP_FILTER* setup = GetSetupData();
  if (!setup) return S_FALSE;
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CreateFilterMapper(CLSID_FilterMapper2, IID_IFilterMapper2, reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  // Removes the registration by class id with null category and instance, matching Register.
  hr = mapper->UnregisterFilter(nullptr, nullptr, *setup->clsID);
  mapper->Release();
  return hr;
}

// ---- CBasePin -----------------------------------------------------------------------------------

CBasePin::CBasePin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT*, LPCWSTR pin_name,
                   PIN_DIRECTION dir)
    : CUnknown(object_name, nullptr), m_pFilter(filter), m_pLock(lock), m_pName(pin_name), m_dir(dir) {}

CBasePin::~CBasePin() {
  // Releases the reference held on the connected pin.
  if (m_Connected) m_Connected->Release();
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IPin || riid == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION dir;
  const HRESULT hr = pin->QueryDirection(&dir);
  if (FAILED(hr)) return hr;
  // Only opposite directions may connect, and a failing direction query on the other pin fails the
  // check.
  return dir == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* mt) {
  // The base version only stores a copy of the agreed type in m_mt.
  m_mt = *mt;
  return S_OK;
}

// Offers no types by default, so a pin's type enumerator is empty unless GetMediaType is
// overridden.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return VFW_S_NO_MORE_ITEMS; }

void CBasePin::DisconnectInternal() {
  // Drops only the peer reference; BreakConnect handles the rest of the connection state.
  if (m_Connected) {
    m_Connected->Release();
    m_Connected = nullptr;
  }
}

// One attempt from the connecting side: check the peer, check the type, record the peer and type,
// ask the peer to accept, then complete. Each failure path undoes the earlier steps so the pin is
// left unconnected.
HRESULT CBasePin::AttemptConnection(IPin* receive_pin, const CMediaType* mt) {
  HRESULT hr = CheckConnect(receive_pin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(mt);
  if (hr != S_OK) {
    BreakConnect();
    // A success code other than S_OK, such as S_FALSE, still means the type is refused.
    return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  m_Connected = receive_pin;
  m_Connected->AddRef();
  hr = SetMediaType(mt);
  if (SUCCEEDED(hr)) hr = receive_pin->ReceiveConnection(this, mt);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(receive_pin);
    if (SUCCEEDED(hr)) return S_OK;
    // The peer has already accepted, so it must be told to disconnect when our own completion
    // fails.
    receive_pin->Disconnect();
  }
  DisconnectInternal();
  BreakConnect();
  return hr;
}

HRESULT CBasePin::TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types) {
  // Returns success at the first accepted type. Otherwise it returns the last attempt's failure,
  // or VFW_E_NO_ACCEPTABLE_TYPES when the list was empty or nothing matched the partial type.
  HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
  for (;;) {
    AM_MEDIA_TYPE* candidate = nullptr;
    ULONG fetched = 0;
    if (types->Next(1, &candidate, &fetched) != S_OK || fetched != 1) return last;
    CMediaType mt(*candidate);
    // The enumerator's copy is freed at once, and the attempt works on the local CMediaType.
    DeleteMediaType(candidate);
    if (partial && !mt.MatchesPartial(partial)) continue;
    const HRESULT hr = AttemptConnection(receive_pin, &mt);
    if (SUCCEEDED(hr)) return hr;
    last = hr;
  }
}

HRESULT CBasePin::AgreeMediaType(IPin* receive_pin, const CMediaType* mt) {
  // A fully specified type is tried alone, without enumerating.
  if (mt && !mt->IsPartiallySpecified()) return AttemptConnection(receive_pin, mt);
  // The receiving pin's preferences first, then ours.
  HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
  IEnumMediaTypes* theirs = nullptr;
  if (SUCCEEDED(receive_pin->EnumMediaTypes(&theirs)) && theirs) {
    last = TryMediaTypes(receive_pin, mt, theirs);
    theirs->Release();
    if (SUCCEEDED(last)) return last;
  }
  IEnumMediaTypes* ours = nullptr;
  if (SUCCEEDED(EnumMediaTypes(&ours)) && ours) {
    const HRESULT hr = TryMediaTypes(receive_pin, mt, ours);
    ours->Release();
    if (SUCCEEDED(hr)) return hr;
    // A failure from our own list replaces the one from theirs, unless ours only found no
    // candidate.
    if (hr != VFW_E_NO_ACCEPTABLE_TYPES) last = hr;
  }
  return last;
}

HRESULT STDMETHODCALLTYPE CBasePin::Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) {
  if (!receive_pin) return E_POINTER;
  CAutoLock lock(*m_pLock);
  // A pin connects only once, and only while its filter is stopped.
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
  if (mt) {
    const CMediaType wanted(*mt);
    return AgreeMediaType(receive_pin, &wanted);
  }
  return AgreeMediaType(receive_pin, nullptr);
}

// The receiving side repeats AttemptConnection's checks on the type it is given but doesn't call
// back; on failure the connector undoes its own side.
HRESULT STDMETHODCALLTYPE CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
  if (!connector || !mt) return E_POINTER;
  CAutoLock lock(*m_pLock);
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  const CMediaType type(*mt);
  hr = CheckMediaType(&type);
  if (hr != S_OK) {
    BreakConnect();
    return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  m_Connected = connector;
  m_Connected->AddRef();
  hr = SetMediaType(&type);
  if (SUCCEEDED(hr)) hr = CompleteConnect(connector);
  if (FAILED(hr)) {
    DisconnectInternal();
    BreakConnect();
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE CBasePin::Disconnect() {
  CAutoLock lock(*m_pLock);
  if (!m_pFilter->IsStopped()) return VFW_E_NOT_STOPPED;
  // An unconnected pin reports S_FALSE. BreakConnect runs while m_Connected is still set.
  if (!m_Connected) return S_FALSE;
  BreakConnect();
  DisconnectInternal();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = m_Connected;
  // The out value is already null when not-connected is reported.
  if (!m_Connected) return VFW_E_NOT_CONNECTED;
  m_Connected->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  CAutoLock lock(*m_pLock);
  if (!m_Connected) {
    *mt = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(mt, &m_mt);
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = m_pFilter;
  // The caller owns the filter reference placed in info.
  m_pFilter->AddRef();
  info->dir = m_dir;
  CopyName(info->achName, MAX_PIN_NAME, m_pName);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = m_dir;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // The id is the pin name, copied into task-allocator memory that the caller frees.
  std::size_t n = 0;
  while (m_pName[n]) ++n;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, m_pName, (n + 1) * sizeof(WCHAR));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  const CMediaType type(*mt);
  const HRESULT hr = CheckMediaType(&type);
  // Failures become S_FALSE so the answer is only accept or refuse; a success code is passed
  // through as it is.
  return SUCCEEDED(hr) ? hr : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new TypeEnumerator(this);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::BeginFlush() {
  // Only sets the flag, which Receive checks to drop samples while flushing.
  m_bFlushing = true;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CBasePin::EndFlush() {
  m_bFlushing = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // Only records the segment's start, stop and rate.
  m_tStart = start, m_tStop = stop, m_dRate = rate;
  return S_OK;
}

// ---- CBaseInputPin ------------------------------------------------------------------------------

CBaseInputPin::CBaseInputPin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                             LPCWSTR pin_name)
    : CBasePin(object_name, filter, lock, hr, pin_name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  // Drops the reference on whichever allocator was made here or last notified.
  if (m_pAllocator) m_pAllocator->Release();
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (riid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), object);
  return CBasePin::NonDelegatingQueryInterface(riid, object);
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(*m_pLock);
  if (!m_pAllocator) {
    // Made on first request. The query gives the pin its own reference, and the caller receives
    // another.
    auto* made = new CMemAllocator;
    made->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(&m_pAllocator));
  }
  *allocator = m_pAllocator;
  m_pAllocator->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL read_only) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(*m_pLock);
  // The AddRef comes before the Release so that notifying the same allocator again can't free it;
  // read_only records whether samples from it may be written.
  allocator->AddRef();
  if (m_pAllocator) m_pAllocator->Release();
  m_pAllocator = allocator;
  m_bReadOnly = read_only != 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  // Samples are dropped with S_FALSE while flushing and refused while stopped. A sample carrying a
  // new type must pass CheckMediaType, and that type then becomes the pin's.
  if (m_bFlushing) return S_FALSE;
  if (m_pFilter->IsStopped()) return VFW_E_WRONG_STATE;
  AM_MEDIA_TYPE* changed = nullptr;
  if (sample->GetMediaType(&changed) == S_OK && changed) {
    const CMediaType mt(*changed);
    DeleteMediaType(changed);
    const HRESULT hr = CheckMediaType(&mt);
    if (hr != S_OK) return VFW_E_INVALIDMEDIATYPE;
    SetMediaType(&mt);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  // processed counts the samples taken before the first one not answered with S_OK; with 3 samples
  // and the second refused, processed is 1.
  for (LONG i = 0; i < count; ++i, ++*processed) {
    const HRESULT hr = Receive(samples[i]);
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::BeginFlush() { return CBasePin::BeginFlush(); }
HRESULT STDMETHODCALLTYPE CBaseInputPin::EndFlush() { return CBasePin::EndFlush(); }
HRESULT CBaseInputPin::Inactive() {
  // Stopping decommits the allocator, which wakes any GetBuffer call waiting on it.
  if (m_pAllocator) m_pAllocator->Decommit();
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  // Disconnecting drops the allocator entirely, so the next connection gets or is given a new one.
  if (m_pAllocator) {
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  return S_OK;
}

// ---- CBaseOutputPin -----------------------------------------------------------------------------

CBaseOutputPin::CBaseOutputPin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                               LPCWSTR pin_name)
    : CBasePin(object_name, filter, lock, hr, pin_name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
  if (m_pAllocator) m_pAllocator->Release();
  if (m_pInputPin) m_pInputPin->Release();
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  // Besides the direction check, the peer must take samples through IMemInputPin; that reference
  // is kept in m_pInputPin for delivery.
  hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
  return FAILED(hr) ? E_NOINTERFACE : S_OK;
}

// Completing a connection means agreeing an allocator with the downstream pin.
HRESULT CBaseOutputPin::CompleteConnect(IPin*) { return DecideAllocator(m_pInputPin, &m_pAllocator); }

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
  *allocator = nullptr;
  ALLOCATOR_PROPERTIES request{};
  // The input pin's own allocator is tried first, sized by DecideBufferSize from the input pin's
  // requirements. If that or the notification fails, a new CMemAllocator is made and tried the
  // same way.
  pin->GetAllocatorRequirements(&request);
  // A zero alignment would fail SetProperties' power-of-two check, so it becomes 1.
  if (request.cbAlign == 0) request.cbAlign = 1;
  HRESULT hr = pin->GetAllocator(allocator);
  if (SUCCEEDED(hr)) {
    hr = DecideBufferSize(*allocator, &request);
    if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*allocator, 0);
    if (SUCCEEDED(hr)) return S_OK;
  }
  if (*allocator) {
    (*allocator)->Release();
    *allocator = nullptr;
  }
  auto* own = new CMemAllocator;
  own->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
  hr = DecideBufferSize(*allocator, &request);
  if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*allocator, 0);
  if (FAILED(hr)) {
    (*allocator)->Release();
    *allocator = nullptr;
  }
  return hr;
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_pAllocator) {
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  if (m_pInputPin) {
    m_pInputPin->Release();
    m_pInputPin = nullptr;
  }
  return S_OK;
}

// Pause commits the allocator so buffers exist before streaming; a pin without an allocator fails
// the transition.
HRESULT CBaseOutputPin::Active() { return m_pAllocator ? m_pAllocator->Commit() : VFW_E_NO_ALLOCATOR; }
HRESULT CBaseOutputPin::Inactive() { return m_pAllocator ? m_pAllocator->Decommit() : VFW_E_NO_ALLOCATOR; }

// May block in GetBuffer until a sample is free or the allocator is decommitted.
HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) {
  if (!m_pAllocator) return VFW_E_NO_ALLOCATOR;
  return m_pAllocator->GetBuffer(sample, start, end, flags);
}

// Hands the sample directly to the downstream pin's Receive on the calling thread.
HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!m_pInputPin) return VFW_E_NOT_CONNECTED;
  return m_pInputPin->Receive(sample);
}

// End of stream goes through the connected IPin, not IMemInputPin.
HRESULT CBaseOutputPin::DeliverEndOfStream() {
  if (!m_Connected) return VFW_E_NOT_CONNECTED;
  return m_Connected->EndOfStream();
}
