#pragma once
// One table per filter: input subtype -> output subtypes -> a routine per level with the width
// multiple it needs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "com/guid.h"
#include "yuvfilter/kernels/formats.h"
#include "yuvfilter/kernels/routines.h"

namespace prism {

struct ConversionVariant {
  FrameRoutine routine = nullptr;  // null: the level has no routine
  std::uint32_t width_multiple = 0;
  bool negative_height = true;  // false: the variant refuses a negative height
};

struct OutputEntry {
  GUID subtype;
  Output format;
  ConversionVariant variants[kLevelCount];  // levels 0 (plain) to 3 (SSE2)
};

struct InputEntry {
  GUID subtype;
  Input format;
  std::vector<OutputEntry> outputs;  // in the order they are offered
};

struct ConversionTable {
  std::vector<InputEntry> inputs;

  const InputEntry* Find(const GUID& canonical_input) const;
};

// "Prism YUV": camera YUV, 8-bit and 16-bit grey into RGB and grey.
const ConversionTable& PrismYuvTable();
// "RGB Transform": RGB32 and RGB24 into 8-bit grey.
const ConversionTable& RgbTransformTable();

}  // namespace prism
