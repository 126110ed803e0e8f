/*
 * Builds a three-filter graph around one filter of the module: a push source with a fixed input
 * type, the filter, and a capturing sink. All three are added at construction but left
 * unconnected. Tests connect the input first with ConnectInput, because the output types the
 * filter offers follow its input. They then connect the output and run the graph. The destructor
 * stops the graph before releasing the four references it holds.
 */
#pragma once
// source -> filter of the module -> sink, in one graph.
#include <vector>

#include "dshow/filter_graph.h"
#include "dshow/test_graph.h"
#include "module_fixture.h"

namespace prism::testing {

struct Chain {
  Chain(const CLSID& clsid, const CMediaType& input)
      : graph(FilterGraph::Create()), source(PushSource::Create(input)), filter(CreateFilter(clsid)), sink(CaptureSink::Create()) {
    graph->AddFilter(source, u"source");
    graph->AddFilter(filter, u"filter");
    graph->AddFilter(sink, u"sink");
  }
  ~Chain() {
    // Stop comes before any Release so no streaming is still running into filters whose references
    // are about to go.
    graph->Stop();
    graph->Release();
    source->Release();
    filter->Release();
    sink->Release();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  IPin* In() { return FindPin(filter, u"XForm In"); }
  IPin* Out() { return FindPin(filter, u"XForm Out"); }
  HRESULT ConnectInput() { return graph->ConnectDirect(source->OutputPin(), In(), nullptr); }
  HRESULT ConnectOutput(const AM_MEDIA_TYPE* mt = nullptr) { return graph->ConnectDirect(Out(), sink->InputPin(), mt); }

  // The output types the filter offers, in order.
  std::vector<CMediaType> Offered() {
    std::vector<CMediaType> types;
    IEnumMediaTypes* e = nullptr;
    if (FAILED(Out()->EnumMediaTypes(&e))) return types;
    AM_MEDIA_TYPE* mt = nullptr;
    // Next returns S_FALSE at the end of the list, which ends the loop; each entry is copied into
    // a CMediaType before the enumerator's copy is freed.
    while (e->Next(1, &mt, nullptr) == S_OK) {
      types.emplace_back(*mt);
      DeleteMediaType(mt);
    }
    e->Release();
    return types;
  }

  IFormatConverter* Converter() {
    IFormatConverter* c = nullptr;
    filter->QueryInterface(IID_IFormatConverter, reinterpret_cast<void**>(&c));
    return c;
  }

  FilterGraph* graph;
  PushSource* source;
  IBaseFilter* filter;
  CaptureSink* sink;
};

}  // namespace prism::testing
