#pragma once
#include "grablib/frame_type.h"

namespace corefilters {

// Whether frame type `a` admits `b`: a null subtype on either side matches anything; otherwise
// the subtypes must agree, a's buffer size (when both are given) must not exceed b's, and a
// non-zero size on a must equal b's unless b gives none.
bool typesMatch(const GrabLib::FrameTypeInfo& a, const GrabLib::FrameTypeInfo& b);

}  // namespace corefilters
