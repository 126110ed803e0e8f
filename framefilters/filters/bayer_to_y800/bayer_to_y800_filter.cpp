/*
 * Accepts Bayer 8-bit input of any size and offers Y800 at the input's size. It then copies the
 * input buffer's bytes into the output unchanged.
 */
#include "filters/bayer_to_y800/bayer_to_y800_filter.h"

#include <cstring>

#include "base/frame_access.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

void BayerToY800Filter::collectInputTypes(std::vector<FrameTypeInfo>& types) {
  // Width, height and buffer size of 0 leave the input list open to any size.
  types.push_back({GrabLib::getSubtypeFromColorformat(GrabLib::eBY8), 0, 0, 0});
}

bool BayerToY800Filter::collectOutputTypes(const FrameTypeInfo& input, std::vector<FrameTypeInfo>& types) {
  types.push_back({GrabLib::getSubtypeFromColorformat(GrabLib::eY800), input.width, input.height, 0});
  return true;
}

bool BayerToY800Filter::convertFrame(HostFrame& input, HostFrame& output) {
  std::uint8_t* out = output.getBuffer();
  const std::uint8_t* in = input.getBuffer();
  if (!out || !in) return false;
  // Uses the input type's buffer size, or GrabLib's required size when the type gives none, as the
  // number of bytes to copy.
  std::uint64_t bytes = frameCapacity(*input.getTypeInfo());
  // An output that cannot take the whole frame gives no picture instead of a cut-off one.
  if (frameCapacity(*output.getTypeInfo()) < bytes) return false;
  std::memcpy(out, in, bytes);
  return true;
}

}  // namespace corefilters
