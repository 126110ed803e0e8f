/*
 * Declares the COM interfaces, records and merit constants through which filters, pins,
 * allocators, graphs and the filter mapper call each other. Each interface is an abstract class
 * whose virtual methods form its vtable in declaration order, so objects from another module can
 * be called through these classes only while that order is kept. Objects are reached through
 * IUnknown references: methods hand out interface pointers with a reference added, and media types
 * and strings come back task-allocated for the caller to free. The registration records at the end
 * carry what a module tells the mapper about its filters and pins.
 */
#pragma once
// The DirectShow interfaces our filters, graphs and registration use, in their slot order.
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
class IReferenceClock;  // no clock in our graphs: always null
class IMoniker;
class IEnumFilters;

// The values 0 and 1 are the ones DirectShow uses, so a direction read from any pin compares
// correctly.
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// What an output pin asks of an allocator and what it is granted: buffer count, bytes per buffer,
// alignment and bytes reserved before each buffer. For example, a 640 x 480 frame at 16 bits needs
// cbBuffer of at least 614400.
struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  LONG cbPrefix;
};

// Names live in fixed arrays, so a pin or filter name fits only in 127 characters plus its
// terminating null.
constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

// By the DirectShow rule, pFilter comes back from QueryPinInfo with a reference added, and the
// caller releases it.
struct PIN_INFO {
  IBaseFilter* pFilter;
  PIN_DIRECTION dir;
  char16_t achName[MAX_PIN_NAME];
};

// When pGraph is not null it also carries a reference; a filter in no graph reports null.
struct FILTER_INFO {
  char16_t achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;
};

class IEnumMediaTypes;

// The graph calls Connect on the output pin. The output pin proposes a type to the input pin
// through ReceiveConnection, and the connection is made only when that call succeeds.
class IPin : public IUnknown {
 public:
  virtual HRESULT Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT ConnectedTo(IPin** pin) = 0;
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* dir) = 0;
  // The id is a task-allocated string that the caller frees.
  virtual HRESULT QueryId(LPWSTR* id) = 0;
  // Answers S_OK or S_FALSE without changing the connection.
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
  virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
  // EndOfStream, the flush pair and NewSegment travel downstream from output pins to the input
  // pins they feed.
  virtual HRESULT EndOfStream() = 0;
  virtual HRESULT BeginFlush() = 0;
  virtual HRESULT EndFlush() = 0;
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;

 protected:
  ~IPin() = default;
};

class IEnumPins : public IUnknown {
 public:
  // Each pin comes back with a reference added. S_FALSE means fewer than count were left.
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumPins** clone) = 0;

 protected:
  ~IEnumPins() = default;
};

class IEnumMediaTypes : public IUnknown {
 public:
  // Each type is task-allocated; the caller deletes it with DeleteMediaType.
  virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMediaTypes** clone) = 0;

 protected:
  ~IEnumMediaTypes() = default;
};

// A buffer from an allocator together with its stream properties. When the last reference goes,
// the buffer returns to the allocator instead of being freed.
class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual LONG GetSize() = 0;
  // Times are in 100-nanosecond units. GetTime fails with VFW_E_SAMPLE_TIME_NOT_SET when no time
  // was set.
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  // These return S_OK for true and S_FALSE for false, not a BOOL.
  virtual HRESULT IsSyncPoint() = 0;
  virtual HRESULT SetSyncPoint(BOOL sync) = 0;
  virtual HRESULT IsPreroll() = 0;
  virtual HRESULT SetPreroll(BOOL preroll) = 0;
  // GetSize is the buffer's capacity and the actual data length is the part that holds data, so
  // the length cannot exceed the size.
  virtual LONG GetActualDataLength() = 0;
  virtual HRESULT SetActualDataLength(LONG length) = 0;
  // S_OK with a task-allocated copy when the sample carries a new type, S_FALSE without one.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** mt) = 0;
  virtual HRESULT SetMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT IsDiscontinuity() = 0;
  virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
  virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;

 protected:
  ~IMediaSample() = default;
};

// SetProperties is accepted only before Commit, and it reports in actual what was granted. That
// can be fewer or smaller buffers than requested, so callers read actual.
class IMemAllocator : public IUnknown {
 public:
  virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
  virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT Commit() = 0;
  virtual HRESULT Decommit() = 0;
  // Works only between Commit and Decommit, and waits for a free buffer when all are out.
  virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
  virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;

 protected:
  ~IMemAllocator() = default;
};

// The output pin picks an allocator and names it to the input pin through NotifyAllocator before
// any sample arrives through Receive.
class IMemInputPin : public IUnknown {
 public:
  virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
  // When read_only is set, the input pin must not write into the samples it receives.
  virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL read_only) = 0;
  virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
  // S_OK when Receive may block the sending thread, S_FALSE when it does not.
  virtual HRESULT ReceiveCanBlock() = 0;

 protected:
  ~IMemInputPin() = default;
};

class IPersist : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

class IMediaFilter : public IPersist {
 public:
  virtual HRESULT Stop() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  virtual HRESULT GetState(DWORD timeout_ms, FILTER_STATE* state) = 0;
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
  virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;

 protected:
  ~IMediaFilter() = default;
};

class IBaseFilter : public IMediaFilter {
 public:
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph calls this with itself and the name on AddFilter, and with null on RemoveFilter. The
  // filter keeps the graph pointer without a reference, so the graph and the filter do not keep
  // each other alive.
  virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
  virtual HRESULT QueryVendorInfo(LPWSTR* info) = 0;

 protected:
  ~IBaseFilter() = default;
};

class IFilterGraph : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  // Connects the two pins with no filter inserted between them. When mt is not null, it is the
  // only type tried.
  virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT Reconnect(IPin* pin) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  virtual HRESULT SetDefaultSyncSource() = 0;

 protected:
  ~IFilterGraph() = default;
};

// Named running statistics of a graph (an automation interface on Windows; its IDispatch part
// is left out here).
class IAMStats : public IUnknown {
 public:
  // GetIndex with create nonzero adds a missing name and returns its index. AddValue takes that
  // index.
  virtual HRESULT Reset() = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT GetValueByIndex(LONG index, BSTR* name, LONG* count, double* last, double* average, double* stddev,
                                  double* min, double* max) = 0;
  virtual HRESULT GetValueByName(BSTR name, LONG* index, LONG* count, double* last, double* average, double* stddev,
                                 double* min, double* max) = 0;
  virtual HRESULT GetIndex(BSTR name, LONG create, LONG* index) = 0;
  virtual HRESULT AddValue(LONG index, double value) = 0;

 protected:
  ~IAMStats() = default;
};

class IAMovieSetup : public IUnknown {
 public:
  virtual HRESULT Register() = 0;
  virtual HRESULT Unregister() = 0;

 protected:
  ~IAMovieSetup() = default;
};

// Registration data of a filter for the mapper.
struct REGPINTYPES {
  const CLSID* clsMajorType;
  const CLSID* clsMinorType;
};

// bZero marks a pin the filter may have none of, and bMany one it may have several of. nMediaTypes
// counts the entries at lpMediaType.
struct REGFILTERPINS {
  LPCWSTR strName;
  BOOL bRendered;
  BOOL bOutput;
  BOOL bZero;
  BOOL bMany;
  const CLSID* clsConnectsToFilter;
  LPCWSTR strConnectsToPin;
  UINT nMediaTypes;
  const REGPINTYPES* lpMediaType;
};

struct REGFILTER2 {
  DWORD dwVersion;  // 1: the pins are REGFILTERPINS
  DWORD dwMerit;
  ULONG cPins;
  const REGFILTERPINS* rgPins;
};

using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;
// One filter as a module describes it: class, name, merit and pin table. Registration turns this
// into mapper entries.
struct AMOVIESETUP_FILTER {
  const CLSID* clsID;
  LPCWSTR strName;
  DWORD dwMerit;
  UINT nPins;
  const AMOVIESETUP_PIN* lpPin;
};

// The graph builder tries higher merit first when it picks filters itself. The constants are
// 0x200000 apart.
constexpr DWORD MERIT_PREFERRED = 0x800000;
constexpr DWORD MERIT_NORMAL = 0x600000;
constexpr DWORD MERIT_UNLIKELY = 0x400000;
constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

class IFilterMapper2 : public IUnknown {
 public:
  virtual HRESULT CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) = 0;
  virtual HRESULT UnregisterFilter(const CLSID* category, LPCWSTR instance, REFCLSID filter) = 0;
  // A null category means the legacy filters category, and a null instance means the filter's
  // CLSID serves as the instance name.
  virtual HRESULT RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                 LPCWSTR instance, const REGFILTER2* data) = 0;

 protected:
  ~IFilterMapper2() = default;
};

// The older mapper registers a filter, then each pin, then each pin's types, one call per item.
class IFilterMapper : public IUnknown {
 public:
  virtual HRESULT RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) = 0;
  virtual HRESULT RegisterFilterInstance(CLSID filter, LPCWSTR name, CLSID* instance) = 0;
  virtual HRESULT RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                              CLSID connects_to_filter, LPCWSTR connects_to_pin) = 0;
  virtual HRESULT RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID sub) = 0;
  virtual HRESULT UnregisterFilter(CLSID filter) = 0;
  virtual HRESULT UnregisterFilterInstance(CLSID instance) = 0;
  virtual HRESULT UnregisterPin(CLSID filter, LPCWSTR name) = 0;

 protected:
  ~IFilterMapper() = default;
};
