#pragma once
// "Bayer to Y800": the raw Bayer samples passed on unchanged as an 8-bit grey picture.
#include "com/wide_string.h"
#include "base/filter_base.h"

namespace corefilters {

class BayerToY800Filter final : public FilterBase {
 public:
  static constexpr WideStringView kName = TEXT("Bayer to Y800");
  BayerToY800Filter() : FilterBase(kName) {}

  bool convertFrame(HostFrame& input, HostFrame& output) override;
  void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool collectOutputTypes(const GrabLib::FrameTypeInfo& input, std::vector<GrabLib::FrameTypeInfo>& types) override;
};

}  // namespace corefilters
