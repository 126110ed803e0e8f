#pragma once
// "DeNoise": the mean of each group of 2^level consecutive frames, byte by byte.
#include <memory>

#include "base/filter_base.h"

namespace corefilters {

class DeNoiseFilter final : public FilterBase {
 public:
  static constexpr std::u16string_view kName = u"DeNoise";
  static constexpr std::int32_t kMaxLevel = 5;  // 32 frames; the 16-bit sums hold 31 x 255
  DeNoiseFilter();

  bool convertFrame(HostFrame& input, HostFrame& output) override;
  void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool collectOutputTypes(const GrabLib::FrameTypeInfo& input, std::vector<GrabLib::FrameTypeInfo>& types) override;
  void onStreamStart(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) override;
  void onStreamStop() override;
  bool hasDialog() override { return true; }
  bool showDialog(HWND parent) override;

 private:
  void handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::int32_t setLevel(std::int32_t value);

  bool streaming_ = false;
  std::int32_t level_ = 2;
  // One sum per frame byte, from stream start to stop; absent when none could be allocated.
  std::unique_ptr<std::int16_t[]> sums_;
  std::uint64_t sumCount_ = 0;
  GrabLib::FrameTypeInfo sumsType_{};
  std::int32_t frameCount_ = 0;
};

}  // namespace corefilters
