/*
 * Keeps a list of filters, each with its name and one reference held by the graph, behind a single
 * mutex. Adding a filter makes it join the graph, and removing one breaks its pin connections,
 * detaches it and drops the graph's reference. State changes go to every filter in the list. The
 * same object also implements IAMStats: named statistics, kept by index, which accumulate count,
 * sum and sum of squares so that mean and standard deviation can be worked out on demand.
 */
#include "dshow/filter_graph.h"

#include <cmath>

FilterGraph::FilterGraph() : CUnknown(TEXT("Filter graph"), nullptr) {}

// Stops every filter first, then removes filters from the back until the list is empty, so each
// one is disconnected and released.
FilterGraph::~FilterGraph() {
  Stop();
  while (!filters_.empty()) RemoveFilter(filters_.back().filter);
}

// The caller receives the one reference taken here.
FilterGraph* FilterGraph::Create() {
  auto* graph = new FilterGraph;
  graph->NonDelegatingAddRef();
  return graph;
}

HRESULT FilterGraph::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (riid == IID_IFilterGraph) return GetInterface(static_cast<IFilterGraph*>(this), object);
  if (riid == IID_IAMStats) return GetInterface(static_cast<IAMStats*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(riid, object);
}

// The filter is recorded, and a reference is taken, only after it accepts the graph. A null name
// is stored as empty, and duplicate names are allowed.
HRESULT STDMETHODCALLTYPE FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  if (!filter) return E_POINTER;
  std::lock_guard lock(mutex_);
  const WideString n = name ? name : TEXT("");
  const HRESULT hr = filter->JoinFilterGraph(this, n.c_str());
  if (FAILED(hr)) return hr;
  filter->AddRef();
  filters_.push_back({filter, n});
  return S_OK;
}

// Only the first entry matching the pointer is removed. A pointer that isn't in the list gives
// VFW_E_NOT_FOUND.
HRESULT STDMETHODCALLTYPE FilterGraph::RemoveFilter(IBaseFilter* filter) {
  std::lock_guard lock(mutex_);
  for (auto it = filters_.begin(); it != filters_.end(); ++it)
    if (it->filter == filter) {
      // Connected pins hold each other's filters: break every connection of this filter first.
      IEnumPins* pins = nullptr;
      if (SUCCEEDED(filter->EnumPins(&pins)) && pins) {
        IPin* pin = nullptr;
        while (pins->Next(1, &pin, nullptr) == S_OK) {
          IPin* other = nullptr;
          if (pin->ConnectedTo(&other) == S_OK && other) {
            other->Disconnect();
            other->Release();
          }
          pin->Disconnect();
          pin->Release();
        }
        pins->Release();
      }
      // The filter leaves the graph before the graph drops its reference, so it is still alive
      // while it is being detached.
      filter->JoinFilterGraph(nullptr, nullptr);
      filters_.erase(it);
      filter->Release();
      return S_OK;
    }
  return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
  if (!filter || !name) return E_POINTER;
  std::lock_guard lock(mutex_);
  // If several filters share a name, the earliest one added is returned, with a reference for the
  // caller.
  for (const Member& m : filters_)
    if (m.name == name) {
      *filter = m.filter;
      m.filter->AddRef();
      return S_OK;
    }
  *filter = nullptr;
  return VFW_E_NOT_FOUND;
}

// Neither pin is checked against the graph's filters, and the mutex isn't taken.
HRESULT STDMETHODCALLTYPE FilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) {
  if (!out || !in) return E_POINTER;
  return out->Connect(in, mt);
}

HRESULT STDMETHODCALLTYPE FilterGraph::Disconnect(IPin* pin) { return pin ? pin->Disconnect() : E_POINTER; }

HRESULT FilterGraph::Run(REFERENCE_TIME start) {
  std::lock_guard lock(mutex_);
  // Run and Pause go to filters in reverse order of addition and stop at the first failure. Stop
  // goes in forward order and visits every filter, returning the last failure.
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
    const HRESULT hr = it->filter->Run(start);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT FilterGraph::Pause() {
  std::lock_guard lock(mutex_);
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
    const HRESULT hr = it->filter->Pause();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  std::lock_guard lock(mutex_);
  HRESULT result = S_OK;
  for (const Member& m : filters_) {
    const HRESULT hr = m.filter->Stop();
    if (FAILED(hr)) result = hr;
  }
  return result;
}

HRESULT STDMETHODCALLTYPE FilterGraph::Reset() {
  std::lock_guard lock(mutex_);
  // Keeps each statistic's name and index and zeroes everything else.
  for (Statistic& s : stats_) s = Statistic{s.name};
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FilterGraph::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  std::lock_guard lock(mutex_);
  *count = static_cast<LONG>(stats_.size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FilterGraph::GetValueByIndex(LONG index, BSTR* name, LONG* count, double* last, double* average,
                                     double* stddev, double* min, double* max) {
  if (!name || !count || !last || !average || !stddev || !min || !max) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<LONG>(stats_.size())) return E_INVALIDARG;
  const Statistic& s = stats_[static_cast<std::size_t>(index)];
  *name = SysAllocString(s.name.c_str());
  *count = s.count;
  *last = s.last;
  *average = s.count ? s.sum / s.count : 0;
  // Variance is the mean of the squares minus the square of the mean. For the values 2 and 4: sum
  // 6, sum of squares 20, count 2, average 3, variance 10 − 9 = 1, stddev 1. A negative result
  // from rounding gives 0.
  const double variance = s.count ? s.sum_squares / s.count - *average * *average : 0;
  *stddev = variance > 0 ? std::sqrt(variance) : 0;
  *min = s.min;
  *max = s.max;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FilterGraph::GetValueByName(BSTR name, LONG* index, LONG* count, double* last, double* average,
                                    double* stddev, double* min, double* max) {
  if (!name || !index) return E_POINTER;
  // Lookup only, never creating an entry. The name copy made by GetValueByIndex is freed, because
  // the caller already holds the name.
  const HRESULT hr = GetIndex(name, 0, index);
  if (FAILED(hr)) return hr;
  BSTR copy = nullptr;
  const HRESULT got = GetValueByIndex(*index, &copy, count, last, average, stddev, min, max);
  SysFreeString(copy);
  return got;
}

HRESULT STDMETHODCALLTYPE FilterGraph::GetIndex(BSTR name, LONG create, LONG* index) {
  if (!name || !index) return E_POINTER;
  std::lock_guard lock(mutex_);
  // The comparison uses the BSTR's stored length, so embedded nulls count. A name that isn't found
  // is appended only when create is nonzero, and it takes the next index.
  const WideString wanted(name, SysStringLen(name));
  for (std::size_t i = 0; i < stats_.size(); ++i)
    if (stats_[i].name == wanted) {
      *index = static_cast<LONG>(i);
      return S_OK;
    }
  if (!create) return E_INVALIDARG;
  stats_.push_back(Statistic{wanted});
  *index = static_cast<LONG>(stats_.size() - 1);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FilterGraph::AddValue(LONG index, double value) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<LONG>(stats_.size())) return E_INVALIDARG;
  Statistic& s = stats_[static_cast<std::size_t>(index)];
  // The first sample sets min and max outright, because on a fresh or reset entry they still hold
  // their initial values.
  s.min = s.count ? std::min(s.min, value) : value;
  s.max = s.count ? std::max(s.max, value) : value;
  ++s.count;
  s.last = value;
  s.sum += value;
  s.sum_squares += value * value;
  return S_OK;
}
