#pragma once
#include "grablib/memory_frame.h"

namespace framefilter_host {

// A camera-like raw frame of a wood surface (rings and a colour gradient), mosaicked as an 8-bit
// Bayer frame with red at the top-left ("GR"), stored top row first.
GrabLib::MemoryFrame syntheticBayerFrame(int width, int height, const GUID& subtype);

}  // namespace framefilter_host
