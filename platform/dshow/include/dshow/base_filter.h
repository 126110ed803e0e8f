/*
 * Declares the base classes for filters and pins in a DirectShow-style media graph. CBaseFilter
 * keeps the run state, start time, reference clock and graph pointer behind a lock supplied by its
 * creator, and reaches its pins only through GetPinCount and GetPin. CBasePin holds one
 * connection: the peer pin, the agreed media type, a flushing flag and segment times. It exposes
 * virtual hooks that subclasses override to decide accepted types and to act around connection and
 * streaming. CBaseOutputPin adds allocator negotiation and delivery into a downstream
 * IMemInputPin, while CBaseInputPin is that IMemInputPin, taking the announced allocator and
 * receiving samples.
 */
#pragma once
// The filter and pin base classes: state, graph membership, connection with media-type
// agreement, allocator negotiation and sample delivery.
#include <mutex>
#include <string>

#include "com/wide_string.h"

#include "dshow/allocator.h"
#include "dshow/interfaces.h"
#include "dshow/unknown_base.h"

using CCritSec = std::recursive_mutex;
using CAutoLock = std::lock_guard<std::recursive_mutex>;

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
 public:
  // The lock is a recursive mutex, so code already holding it can call back into locked members
  // such as IsActive without deadlocking.
  CBaseFilter(LPCWSTR name, IUnknown* outer, CCritSec* lock, REFCLSID clsid);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  // IPersist, IMediaFilter
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;
  // IAMovieSetup: registers the filter with the mapper from GetSetupData.
  HRESULT STDMETHODCALLTYPE Register() override;
  HRESULT STDMETHODCALLTYPE Unregister() override;

  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;
  // Returns null unless a subclass overrides it.
  virtual const AMOVIESETUP_FILTER* GetSetupData() { return nullptr; }

  // Paused and Running both count as active here.
  bool IsActive() {
    CAutoLock lock(*m_pLock);
    return m_State != State_Stopped;
  }
  // Unlike IsActive, this reads the state without taking the lock, for callers that already hold
  // it.
  bool IsStopped() { return m_State == State_Stopped; }
  IFilterGraph* GetFilterGraph() { return m_pGraph; }

 protected:
  FILTER_STATE m_State = State_Stopped;
  REFERENCE_TIME m_tStart = 0;
  CLSID m_clsid;
  CCritSec* m_pLock;
  IFilterGraph* m_pGraph = nullptr;  // not counted: the graph holds the filter
  IReferenceClock* m_pClock = nullptr;  // counted
  WideString m_graphName;
};

class CBasePin : public CUnknown, public IPin {
 public:
  CBasePin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR pin_name,
           PIN_DIRECTION dir);
  ~CBasePin() override;

  // A pin lives inside its filter: its references are the filter's.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return NonDelegatingQueryInterface(riid, object); }
  ULONG STDMETHODCALLTYPE AddRef() override { return m_pFilter->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return m_pFilter->Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  HRESULT STDMETHODCALLTYPE Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  // Internal connections are reported as unsupported, and end of stream is accepted as a no-op
  // unless overridden.
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EndOfStream() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // Every concrete pin must decide which media types it accepts.
  virtual HRESULT CheckMediaType(const CMediaType* mt) = 0;
  virtual HRESULT SetMediaType(const CMediaType* mt);
  // The pin's preferred types, position 0 first; VFW_S_NO_MORE_ITEMS after the last.
  virtual HRESULT GetMediaType(int position, CMediaType* mt);
  virtual HRESULT CheckConnect(IPin* pin);
  // These hooks return S_OK and do nothing until a subclass overrides them.
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

  // A pin counts as connected exactly while m_Connected is non-null; because that pointer holds a
  // reference, the peer stays alive until the pin lets go.
  bool IsConnected() const { return m_Connected != nullptr; }
  IPin* GetConnected() const { return m_Connected; }
  const CMediaType& CurrentMediaType() const { return m_mt; }
  LPCWSTR Name() const { return m_pName; }
  bool IsFlushing() const { return m_bFlushing; }

 protected:
  HRESULT AgreeMediaType(IPin* receive_pin, const CMediaType* mt);
  HRESULT TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT AttemptConnection(IPin* receive_pin, const CMediaType* mt);
  void DisconnectInternal();

  CBaseFilter* m_pFilter;
  CCritSec* m_pLock;
  LPCWSTR m_pName;
  PIN_DIRECTION m_dir;
  IPin* m_Connected = nullptr;  // counted
  CMediaType m_mt;
  bool m_bFlushing = false;
  // These hold segment start, stop and rate; the rate starts at 1.0.
  REFERENCE_TIME m_tStart = 0, m_tStop = 0;
  double m_dRate = 1.0;
};

// The input pin is also the IMemInputPin that upstream pins deliver to. Its QueryInterface, AddRef
// and Release route to the filter as well, so both interfaces share the filter's count.
class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR pin_name);
  ~CBaseInputPin() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return NonDelegatingQueryInterface(riid, object); }
  ULONG STDMETHODCALLTYPE AddRef() override { return m_pFilter->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return m_pFilter->Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL read_only) override;
  // Returns E_NOTIMPL, so an upstream pin gets no buffer requirements from this pin.
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  // Checks state and flushing, and takes a type carried by the sample as the pin's new type.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  // S_OK tells the upstream pin that Receive may block.
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_OK; }

  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT Inactive() override;
  HRESULT BreakConnect() override;

  IMemAllocator* Allocator() const { return m_pAllocator; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // counted
  bool m_bReadOnly = false;
};

// An output pin pushes samples into a downstream IMemInputPin instead of receiving them, so it
// does not implement that interface itself.
class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(LPCWSTR object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR pin_name);
  ~CBaseOutputPin() override;

  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // Asks the downstream pin for its allocator first, else makes one of our own.
  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);
  // Each concrete output pin must set the buffer count and size it needs on the chosen allocator.
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags);
  virtual HRESULT Deliver(IMediaSample* sample);
  // Unlike Deliver and GetDeliveryBuffer, this is not virtual, so subclasses cannot replace it.
  HRESULT DeliverEndOfStream();

  IMemAllocator* Allocator() const { return m_pAllocator; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // counted
  IMemInputPin* m_pInputPin = nullptr;    // counted
};
