#pragma once
#include "grablib/frame_type.h"

namespace corefilters {

// Whether frame types a and b match: a null subtype on either side matches anything. Otherwise
// the subtypes must be equal; when both give a buffer size, a's must not exceed b's; and when a
// gives a size (width or height non-zero) and b does too, the sizes must be equal.
bool typesMatch(const GrabLib::FrameTypeInfo& a, const GrabLib::FrameTypeInfo& b);

}  // namespace corefilters
