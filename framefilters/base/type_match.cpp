/*
 * Matches two frame types, treating zero fields as unspecified.
 */
#include "base/type_match.h"

namespace corefilters {

bool typesMatch(const GrabLib::FrameTypeInfo& a, const GrabLib::FrameTypeInfo& b) {
  if (a.subtype == GUID_NULL || b.subtype == GUID_NULL) return true;
  if (a.subtype != b.subtype) return false;
  if (a.bufferSize != 0 && b.bufferSize != 0 && a.bufferSize > b.bufferSize) return false;
  // For example, a of 0x0 matches any size in b; a of 640x480 matches b of 0x0 but not b of
  // 320x240.
  if (a.width == 0 && a.height == 0) return true;
  if ((b.width != 0 || b.height != 0) && (a.width != b.width || a.height != b.height)) return false;
  return true;
}

}  // namespace corefilters
