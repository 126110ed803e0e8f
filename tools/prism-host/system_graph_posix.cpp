#include "host_graph.h"

// Our own graph is the only one here.
std::unique_ptr<HostGraph> SystemGraph() { return nullptr; }
