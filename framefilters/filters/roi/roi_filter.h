#pragma once
// "ROI": a rectangular region of interest cut out of every frame.
#include "com/wide_string.h"
#include "base/filter_base.h"

namespace corefilters {

// Picture coordinates, right and bottom exclusive.
struct Region {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int64_t width() const { return std::int64_t(right) - left; }
  std::int64_t height() const { return std::int64_t(bottom) - top; }
};

// The part of `region` inside a width x height picture (empty when none, or the height is negative).
Region intersectWithPicture(const Region& region, std::int32_t width, std::int32_t height);

// Left and right move away from zero until they are multiples of 8: 5 becomes 16, -3 becomes -16.
std::int64_t alignRegionEdge(std::int64_t value);

class RoiFilter final : public FilterBase {
 public:
  static constexpr WideStringView kName = TEXT("ROI");
  RoiFilter();

  bool convertFrame(HostFrame& input, HostFrame& output) override;
  void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool collectOutputTypes(const GrabLib::FrameTypeInfo& input, std::vector<GrabLib::FrameTypeInfo>& types) override;
  void onStreamStart(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) override;
  void onStreamStop() override;
  bool hasDialog() override { return true; }
  bool showDialog(HWND parent) override;

 private:
  void handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Aligns, checks and stores a new region; a ParamResult.
  std::int32_t applyRegion(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
  std::int32_t setLeft(std::int32_t v) { return applyRegion(v, region_.top, std::int64_t(region_.right) + v - region_.left, region_.bottom); }
  std::int32_t setTop(std::int32_t v) { return applyRegion(region_.left, v, region_.right, std::int64_t(region_.bottom) + v - region_.top); }
  std::int32_t setWidth(std::int32_t v) { return applyRegion(region_.left, region_.top, std::int64_t(region_.left) + v, region_.bottom); }
  std::int32_t setHeight(std::int32_t v) { return applyRegion(region_.left, region_.top, region_.right, std::int64_t(region_.top) + v); }
  void showValues(HWND dialog);

  Region region_{0, 0, 2000, 2000};
  bool streaming_ = false;
  std::int32_t inputWidth_ = 0, inputHeight_ = 0, outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace corefilters
