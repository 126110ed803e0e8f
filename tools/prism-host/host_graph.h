#pragma once
// The filter graph the host converts in: our own graph, or the system's filter graph manager
// where the system has one (Windows), so the module also runs under the graph a camera
// application would build.
#include <memory>

#include "dshow/interfaces.h"

class HostGraph {
 public:
  virtual ~HostGraph() = default;
  virtual IFilterGraph* Graph() = 0;
  virtual HRESULT Run() = 0;
  virtual HRESULT Stop() = 0;
};

std::unique_ptr<HostGraph> OwnGraph();
// Null where the system has no filter graph manager.
std::unique_ptr<HostGraph> SystemGraph();
