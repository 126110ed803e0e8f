#pragma once
// A filter graph for tests and tools: holds filters, connects pins directly, moves every filter
// through stopped / paused / running, and keeps the graph's named statistics (IAMStats).
#include <string>
#include <vector>

#include "dshow/base_filter.h"

class FilterGraph : public CUnknown, public IFilterGraph, public IAMStats {
 public:
  FilterGraph();
  ~FilterGraph() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  // IFilterGraph
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT RemoveFilter(IBaseFilter* filter) override;
  HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override;
  HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT Disconnect(IPin* pin) override;
  HRESULT SetDefaultSyncSource() override { return S_OK; }

  // IAMStats
  HRESULT Reset() override;
  HRESULT get_Count(LONG* count) override;
  HRESULT GetValueByIndex(LONG index, BSTR* name, LONG* count, double* last, double* average, double* stddev,
                          double* min, double* max) override;
  HRESULT GetValueByName(BSTR name, LONG* index, LONG* count, double* last, double* average, double* stddev,
                         double* min, double* max) override;
  HRESULT GetIndex(BSTR name, LONG create, LONG* index) override;
  HRESULT AddValue(LONG index, double value) override;

  // The whole graph's state, downstream filters first as DirectShow does.
  HRESULT Run(REFERENCE_TIME start = 0);
  HRESULT Pause();
  HRESULT Stop();

  // Creates a graph with one reference held by the caller.
  static FilterGraph* Create();

 private:
  struct Statistic {
    std::u16string name;
    LONG count = 0;
    double last = 0, sum = 0, sum_squares = 0, min = 0, max = 0;
  };
  struct Member {
    IBaseFilter* filter;
    std::u16string name;
  };
  std::recursive_mutex mutex_;
  std::vector<Member> filters_;  // in the order added: sources first
  std::vector<Statistic> stats_;
};
