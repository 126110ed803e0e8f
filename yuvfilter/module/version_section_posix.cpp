// The version information travels in the module file itself, in a section of its own that a
// tool reads without loading the module (Windows builds carry a version resource instead).
#include "yuvfilter/module/version_info.h"

namespace prism {

__attribute__((section(".xylomet_version"), used)) constexpr VersionResource kVersionResource = MakeVersionResource();

}  // namespace prism
