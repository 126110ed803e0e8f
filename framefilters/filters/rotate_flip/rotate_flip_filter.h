#pragma once
// "Rotate Flip": quarter turns and mirrors of every frame.
#include "com/wide_string.h"
#include "base/filter_base.h"

namespace corefilters {

class RotateFlipFilter final : public FilterBase {
 public:
  static constexpr WideStringView kName = TEXT("Rotate Flip");
  RotateFlipFilter();

  bool convertFrame(HostFrame& input, HostFrame& output) override;
  void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool collectOutputTypes(const GrabLib::FrameTypeInfo& input, std::vector<GrabLib::FrameTypeInfo>& types) override;
  void onStreamStart(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) override;
  void onStreamStop() override;
  bool hasDialog() override { return true; }
  bool showDialog(HWND parent) override;

 private:
  void handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::int32_t setAngle(std::int32_t value);
  // While streaming, 0 and 180 keep the output size, as do 90 and 270; no switch between them.
  bool changesOutputSize(std::int32_t angle) const { return streaming_ && angle % 180 != angle_ % 180; }

  bool streaming_ = false;
  std::int32_t angle_ = 0;
  std::uint8_t flipH_ = 0;
  std::uint8_t flipV_ = 0;
};

}  // namespace corefilters
