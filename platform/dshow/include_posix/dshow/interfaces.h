/*
 * Declares the COM interfaces and records through which filters, pins, allocators, graphs, a
 * reference clock and the filter mapper call each other. Every method carries the
 * calling-convention macro. The virtual methods are in slot order, and changing that order breaks
 * any object laid out as DirectShow expects. Clock handles and cookies are pointer-sized integers.
 * Interface pointers come back with a reference added, and strings and media types come back
 * task-allocated for the caller to release or free. The setup records are included last because
 * they alias the mapper's pin records.
 */
#pragma once
// The DirectShow interfaces our filters, graphs and registration use, in their slot order.
#include <cstdint>

#include "com/bstr.h"
#include "com/unknown.h"
#include "dshow/errors.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"

using UINT = unsigned int;

// These forward declarations let the records and interfaces below point to these classes before
// they are defined.
class IBaseFilter;
class IFilterGraph;
class IMoniker;
class IEnumFilters;

using DWORD_PTR = std::uintptr_t;
using HEVENT = DWORD_PTR;
using HSEMAPHORE = DWORD_PTR;

// The graph's clock, handed to every filter of a running graph.
class IReferenceClock : public IUnknown {
 public:
  // The current time in 100-nanosecond units.
  virtual HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* time) = 0;
  // Signals event once the clock reaches base plus stream. For example, base 10000000 with stream
  // 3333333 fires at 13333333, one third of a second later. The cookie names the request for
  // Unadvise.
  virtual HRESULT STDMETHODCALLTYPE AdviseTime(REFERENCE_TIME base, REFERENCE_TIME stream, HEVENT event, DWORD_PTR* cookie) = 0;
  // Releases semaphore at start and then once every period until Unadvise receives the cookie.
  virtual HRESULT STDMETHODCALLTYPE AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                                                   DWORD_PTR* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD_PTR cookie) = 0;

 protected:
  ~IReferenceClock() = default;
};

// The values 0 and 1 are the ones DirectShow uses, so a direction read from any pin compares
// correctly.
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// An output pin states its request here, and an allocator reports what it granted. cbPrefix counts
// bytes reserved in front of each buffer's data.
struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  LONG cbPrefix;
};

constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

// By the DirectShow rule, pFilter comes back from QueryPinInfo with a reference added, and the
// caller releases it.
struct PIN_INFO {
  IBaseFilter* pFilter;
  PIN_DIRECTION dir;
  // The name sits in a fixed array, so it fits only in 127 characters plus its terminating null.
  WCHAR achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;
};

class IEnumMediaTypes;

class IPin : public IUnknown {
 public:
  // The graph calls Connect on the output pin. The output pin proposes a type through
  // ReceiveConnection on the input pin, and the connection is made only when that call succeeds.
  virtual HRESULT STDMETHODCALLTYPE Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
  virtual HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* dir) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) = 0;
  // Answers S_OK or S_FALSE without changing the connection.
  virtual HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndOfStream() = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginFlush() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndFlush() = 0;
  virtual HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;

 protected:
  ~IPin() = default;
};

class IEnumPins : public IUnknown {
 public:
  // Each pin comes back with a reference added. S_FALSE means fewer than count were left.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumPins** clone) = 0;

 protected:
  ~IEnumPins() = default;
};

class IEnumMediaTypes : public IUnknown {
 public:
  // Each type is task-allocated; the caller deletes it with DeleteMediaType.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** clone) = 0;

 protected:
  ~IEnumMediaTypes() = default;
};

class IMediaSample : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetPointer(BYTE** buffer) = 0;
  virtual LONG STDMETHODCALLTYPE GetSize() = 0;
  // Times are in 100-nanosecond units. GetTime returns VFW_S_NO_STOP_TIME when only the start was
  // set, and VFW_E_SAMPLE_TIME_NOT_SET when neither was set.
  virtual HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsSyncPoint() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL sync) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsPreroll() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPreroll(BOOL preroll) = 0;
  virtual LONG STDMETHODCALLTYPE GetActualDataLength() = 0;
  // The length cannot exceed GetSize, which is the buffer's capacity.
  virtual HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG length) = 0;
  // S_OK with a task-allocated copy when the sample carries a new type, S_FALSE without one.
  virtual HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsDiscontinuity() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL discontinuity) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;

 protected:
  ~IMediaSample() = default;
};

class IMemAllocator : public IUnknown {
 public:
  // Accepted only before Commit. The granted values in actual can be fewer or smaller buffers than
  // requested, so callers size their data from actual.
  virtual HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT STDMETHODCALLTYPE Commit() = 0;
  virtual HRESULT STDMETHODCALLTYPE Decommit() = 0;
  // Fails with VFW_E_NOT_COMMITTED outside Commit and Decommit. Otherwise it waits for a free
  // buffer when all are out.
  virtual HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) = 0;

 protected:
  ~IMemAllocator() = default;
};

class IMemInputPin : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) = 0;
  // When read_only is set, the input pin must not write into the samples it receives.
  virtual HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL read_only) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;
  // S_FALSE asks the sender to stop delivering.
  virtual HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReceiveCanBlock() = 0;

 protected:
  ~IMemInputPin() = default;
};

class IPersist : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

class IMediaFilter : public IPersist {
 public:
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  virtual HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) = 0;
  // May wait up to timeout_ms for a state change that is still under way.
  virtual HRESULT STDMETHODCALLTYPE GetState(DWORD timeout_ms, FILTER_STATE* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) = 0;

 protected:
  ~IMediaFilter() = default;
};

class IBaseFilter : public IMediaFilter {
 public:
  virtual HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph passes itself and the name on AddFilter, and null on RemoveFilter. The filter keeps
  // the graph pointer without a reference, so the graph and the filter do not keep each other
  // alive.
  virtual HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) = 0;

 protected:
  ~IBaseFilter() = default;
};

class IFilterGraph : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** filters) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  // Connects the pins with no filter inserted between them. When mt is not null, it is the only
  // type tried.
  virtual HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reconnect(IPin* pin) = 0;
  virtual HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() = 0;

 protected:
  ~IFilterGraph() = default;
};

// Named running statistics of a graph (an automation interface on Windows; its IDispatch part
// is left out here).
class IAMStats : public IUnknown {
 public:
  // GetIndex with create nonzero adds a missing name and returns its index, which AddValue then
  // takes. The average and standard deviation are taken over the values added since the last
  // Reset.
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueByIndex(LONG index, BSTR* name, LONG* count, double* last, double* average, double* stddev,
                                  double* min, double* max) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueByName(BSTR name, LONG* index, LONG* count, double* last, double* average, double* stddev,
                                 double* min, double* max) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIndex(BSTR name, LONG create, LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddValue(LONG index, double value) = 0;

 protected:
  ~IAMStats() = default;
};

// What a graph that keeps statistics implements (the same interface, no automation part here).
using StatisticsInterface = IAMStats;

class IAMovieSetup : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Register() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unregister() = 0;

 protected:
  ~IAMovieSetup() = default;
};

// Registration data of a filter for the mapper.
struct REGPINTYPES {
  // Both fields point to shared GUID constants. setup_records.h, included at the end, reuses this
  // record as AMOVIESETUP_MEDIATYPE.
  const CLSID* clsMajorType;
  const CLSID* clsMinorType;
};

struct REGFILTERPINS {
  LPWSTR strName;  // not const, as the system declares it
  // bRendered marks an input pin that renders its stream. bZero marks a pin the filter may have
  // none of, and bMany one it may have several of.
  BOOL bRendered;
  BOOL bOutput;
  BOOL bZero;
  BOOL bMany;
  const CLSID* clsConnectsToFilter;
  LPCWSTR strConnectsToPin;
  UINT nMediaTypes;
  const REGPINTYPES* lpMediaType;
};

// The filter2 registration record: merit plus a pin table of cPins entries.
struct REGFILTER2 {
  DWORD dwVersion;  // 1: the pins are REGFILTERPINS
  DWORD dwMerit;
  ULONG cPins;
  const REGFILTERPINS* rgPins;
};

// The graph builder tries higher merit first when it picks filters itself. The constants are
// 0x200000 apart, so MERIT_NORMAL sits one step above MERIT_UNLIKELY.
constexpr DWORD MERIT_PREFERRED = 0x800000;
constexpr DWORD MERIT_NORMAL = 0x600000;
constexpr DWORD MERIT_UNLIKELY = 0x400000;
constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

class IFilterMapper2 : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnregisterFilter(const CLSID* category, LPCWSTR instance, REFCLSID filter) = 0;
  // A null category means the legacy filters category, and a null instance means the filter's
  // CLSID serves as the instance name.
  virtual HRESULT STDMETHODCALLTYPE RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                 LPCWSTR instance, const REGFILTER2* data) = 0;

 protected:
  ~IFilterMapper2() = default;
};

class IFilterMapper : public IUnknown {
 public:
  // The older mapper registers a filter, then each of its pins, then each pin's types, one call
  // per item.
  virtual HRESULT STDMETHODCALLTYPE RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterFilterInstance(CLSID filter, LPCWSTR name, CLSID* instance) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                              CLSID connects_to_filter, LPCWSTR connects_to_pin) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID sub) = 0;
  // Removes the filter together with the pins and types registered under it.
  virtual HRESULT STDMETHODCALLTYPE UnregisterFilter(CLSID filter) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnregisterFilterInstance(CLSID instance) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnregisterPin(CLSID filter, LPCWSTR name) = 0;

 protected:
  ~IFilterMapper() = default;
};

#include "dshow/setup_records.h"
