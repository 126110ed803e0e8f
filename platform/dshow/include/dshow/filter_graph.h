#pragma once
// A filter graph for tests and tools: holds filters, connects pins directly, moves every filter
// through stopped / paused / running, and keeps the graph's named statistics (IAMStats).
#include <string>
#include <vector>

#include "dshow/base_filter.h"

class FilterGraph : public CUnknown, public IFilterGraph, public StatisticsInterface {
 public:
  FilterGraph();
  ~FilterGraph() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  // IFilterGraph
  HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* filter) override;
  HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Disconnect(IPin* pin) override;
  HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() override { return S_OK; }

  // IAMStats
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE GetValueByIndex(LONG index, BSTR* name, LONG* count, double* last, double* average, double* stddev,
                          double* min, double* max) override;
  HRESULT STDMETHODCALLTYPE GetValueByName(BSTR name, LONG* index, LONG* count, double* last, double* average, double* stddev,
                         double* min, double* max) override;
  HRESULT STDMETHODCALLTYPE GetIndex(BSTR name, LONG create, LONG* index) override;
  HRESULT STDMETHODCALLTYPE AddValue(LONG index, double value) override;

  // The whole graph's state, downstream filters first as DirectShow does.
  HRESULT Run(REFERENCE_TIME start = 0);
  HRESULT Pause();
  HRESULT Stop();

  // Creates a graph with one reference held by the caller.
  static FilterGraph* Create();

 private:
  struct Statistic {
    WideString name;
    LONG count = 0;
    double last = 0, sum = 0, sum_squares = 0, min = 0, max = 0;
  };
  struct Member {
    IBaseFilter* filter;
    WideString name;
  };
  std::recursive_mutex mutex_;
  std::vector<Member> filters_;  // in the order added: sources first
  std::vector<Statistic> stats_;
};
