#include "host_graph.h"

namespace {

// The system's filter graph manager, driven through IMediaControl as an application drives it.
class SystemHostGraph final : public HostGraph {
 public:
  SystemHostGraph(IFilterGraph* graph, IMediaControl* control) : graph_(graph), control_(control) {}
  ~SystemHostGraph() override {
    control_->Release();
    graph_->Release();
  }
  IFilterGraph* Graph() override { return graph_; }
  HRESULT Run() override {
    const HRESULT hr = control_->Run();
    if (hr != S_FALSE) return hr;
    // Some filter is still on its way to running: wait for the whole graph.
    OAFilterState state = State_Stopped;
    return control_->GetState(5000, &state) == S_OK && state == State_Running ? S_OK : E_FAIL;
  }
  HRESULT Stop() override { return control_->Stop(); }

 private:
  IFilterGraph* graph_;
  IMediaControl* control_;
};

}  // namespace

std::unique_ptr<HostGraph> SystemGraph() {
  // The host keeps COM for its whole run.
  static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!com) return nullptr;
  IFilterGraph* graph = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterGraph, reinterpret_cast<void**>(&graph))))
    return nullptr;
  IMediaControl* control = nullptr;
  if (FAILED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
    graph->Release();
    return nullptr;
  }
  return std::make_unique<SystemHostGraph>(graph, control);
}
