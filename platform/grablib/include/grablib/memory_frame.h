#pragma once
// The host's frame: a type and a buffer it owns (or none), handed to filters as HostFrame.
#include <cstdint>
#include <vector>

#include "grablib/frame_filter.h"

namespace GrabLib {

class MemoryFrame final : public HostFrame {
 public:
  // A buffer of exactly type.bufferSize bytes, or of calcRequiredBuffersize(type) when the type
  // gives none (the type's bufferSize is then set to it); zero-filled.
  explicit MemoryFrame(const FrameTypeInfo& type);
  // A frame of this type without a buffer.
  static MemoryFrame withoutBuffer(const FrameTypeInfo& type);

  const FrameTypeInfo* getTypeInfo() override { return &type_; }
  std::uint8_t* getBuffer() override { return hasBuffer_ ? bytes_.data() : nullptr; }

  const FrameTypeInfo& type() const { return type_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  MemoryFrame(const FrameTypeInfo& type, bool hasBuffer);

  FrameTypeInfo type_;
  bool hasBuffer_ = true;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace GrabLib
