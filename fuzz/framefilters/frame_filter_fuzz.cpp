// Drives every filter over fuzzed frame types, sizes, row orders, buffer sizes that disagree with
// their types, parameter values and stream orders. Buffers are allocated to exactly the size a
// type announces, so any read or write past them shows under AddressSanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "com/task_allocator.h"
#include "com/variant.h"
#include "factory/filter_factory.h"
#include "grablib/grablib.h"
#include "grablib/memory_frame.h"

namespace {

using GrabLib::FrameTypeInfo;
using GrabLib::MemoryFrame;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t between(int lo, int hi) { return lo + static_cast<int>(byte() % (hi - lo + 1)); }
  std::int32_t any32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<std::int32_t>(v);
  }
  bool empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

const GUID kSubtypes[] = {GrabLib::MEDIASUBTYPE_RGB32, GrabLib::MEDIASUBTYPE_RGB24, GrabLib::MEDIASUBTYPE_RGB565,
                          GrabLib::MEDIASUBTYPE_RGB555, GrabLib::MEDIASUBTYPE_RGB8,  GrabLib::MEDIASUBTYPE_UYVY,
                          GrabLib::MEDIASUBTYPE_Y800,  GrabLib::MEDIASUBTYPE_BY8,   MakeGuid(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7)};
const char16_t* kFilters[] = {u"DeBayer", u"Bayer to Y800", u"Rotate Flip", u"DeNoise", u"ROI"};

FrameTypeInfo fuzzType(Input& in) {
  FrameTypeInfo type{kSubtypes[in.byte() % std::size(kSubtypes)], in.between(-2, 40), in.between(-40, 40), 0};
  std::uint32_t needed = GrabLib::calcRequiredBuffersize(type);
  switch (in.byte() % 4) {
    case 0: type.bufferSize = needed; break;
    case 1: type.bufferSize = needed > 0 ? needed - std::min<std::uint32_t>(needed, in.byte() % 16 + 1) : 0; break;
    case 2: type.bufferSize = needed + in.byte() % 16; break;
    default: type.bufferSize = 0; break;  // not given
  }
  return type;
}

void setParameters(GrabLib::IParameterCtrl& params, Input& in) {
  int count = in.byte() % 4;
  for (int i = 0; i < count; ++i) {
    ParameterDesc desc;
    if (!params.getParameterDesc(in.byte() % 5, &desc)) continue;
    VARIANT value;
    value.vt = VT_I4;
    switch (in.byte() % 4) {
      case 0: value.lVal = in.any32(); break;  // the extremes of the 32-bit range
      case 1: value.lVal = static_cast<std::int8_t>(in.byte()) * 8; break;
      default: value.lVal = static_cast<std::int8_t>(in.byte()); break;
    }
    params.setValue(desc.name, &value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  FrameFilter* filter = corefilters::moduleFactory().createFilter(kFilters[in.byte() % std::size(kFilters)]);
  void* view = nullptr;
  filter->QueryInterface(IID_IParameterCtrl, &view);
  auto& params = *static_cast<GrabLib::IParameterCtrl*>(view);
  setParameters(params, in);

  FrameTypeInfo input = fuzzType(in);
  FrameTypeInfo output = input;
  FrameTypeInfo* types = nullptr;
  std::uint32_t count = 0;
  if (filter->listOutputTypes(&input, &types, &count) == S_OK && count > 0) output = types[in.byte() % count];
  CoTaskMemFree(types);
  if (in.byte() % 4 == 0) output = fuzzType(in);  // a host that hands other frames than it negotiated
  if (in.byte() % 8 != 0) {
    // Now and then a stream announced with sizes that have nothing to do with the frames.
    FrameTypeInfo announced = output;
    if (in.byte() % 8 == 0) {
      announced.width = in.any32();
      announced.height = in.any32();
    }
    filter->startStream(&input, &announced);
  }

  int frames = in.between(1, 6);
  for (int f = 0; f < frames && !in.empty(); ++f) {
    if (in.byte() % 8 == 0) setParameters(params, in);
    MemoryFrame source(in.byte() % 8 == 0 ? fuzzType(in) : input);
    for (auto& b : source.bytes()) b = in.byte();
    MemoryFrame target(output);
    filter->processFrame(&source, &target);
  }
  filter->stopStream();
  filter->Release();
  return 0;
}
