/*
 * Wraps a FilterGraph created with the object behind the HostGraph interface, forwarding Run and
 * Stop to it and releasing it on destruction; OwnGraph hands one out.
 */
#include "dshow/filter_graph.h"
#include "host_graph.h"

namespace {

class OwnHostGraph final : public HostGraph {
 public:
  ~OwnHostGraph() override { graph_->Release(); }
  IFilterGraph* Graph() override { return graph_; }
  HRESULT Run() override { return graph_->Run(); }
  HRESULT Stop() override { return graph_->Stop(); }

 private:
  FilterGraph* graph_ = FilterGraph::Create();
};

}  // namespace

std::unique_ptr<HostGraph> OwnGraph() { return std::make_unique<OwnHostGraph>(); }
