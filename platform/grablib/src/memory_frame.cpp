/*
 * Host frames that fill in a missing buffer size from the type before deciding whether to
 * allocate.
 */
#include "grablib/memory_frame.h"

#include "grablib/grablib.h"

namespace GrabLib {

MemoryFrame::MemoryFrame(const FrameTypeInfo& type, bool hasBuffer) : type_(type), hasBuffer_(hasBuffer) {
  // Done even without a buffer, so getTypeInfo reports the derived size.
  if (type_.bufferSize == 0) type_.bufferSize = calcRequiredBuffersize(type_);
  if (hasBuffer_) bytes_.assign(type_.bufferSize, 0);
}

MemoryFrame::MemoryFrame(const FrameTypeInfo& type) : MemoryFrame(type, true) {}

MemoryFrame MemoryFrame::withoutBuffer(const FrameTypeInfo& type) { return MemoryFrame(type, false); }

}  // namespace GrabLib
