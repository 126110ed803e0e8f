#pragma once
// "DeNoise": the mean of each group of 2^level consecutive frames, byte by byte.
#include "com/wide_string.h"
#include <memory>

#include "base/filter_base.h"

namespace corefilters {

class DeNoiseFilter final : public FilterBase {
 public:
  static constexpr WideStringView kName = TEXT("DeNoise");
  static constexpr std::int32_t kMaxLevel = 5;  // the dialog's range: 32 frames; 16-bit sums hold 31 x 255
  // Levels above kMaxLevel may be stored while stopped; their groups are summed in 32 bits, which
  // hold 2^24 - 1 frames of 255, so the frame work caps the group at 2^24 frames (days of video).
  static constexpr std::int32_t kMaxWideLevel = 24;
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
  // The level the frames are grouped by: the stored one within 0 to kMaxWideLevel.
  std::int32_t groupLevel() const;
  template <typename Sum>
  bool addFrame(Sum* sums, const std::uint8_t* in, std::uint8_t* out, std::uint64_t n);

  bool streaming_ = false;
  std::int32_t level_ = 2;
  // One sum per frame byte, from stream start to stop; absent when none could be allocated.
  // A stream started above kMaxLevel sums in wideSums_ instead (the dialog cannot go above
  // kMaxLevel, so a narrow stream never meets such a level).
  std::unique_ptr<std::int16_t[]> sums_;
  std::unique_ptr<std::uint32_t[]> wideSums_;
  std::uint64_t sumCount_ = 0;
  GrabLib::FrameTypeInfo sumsType_{};
  std::int32_t frameCount_ = 0;
};

}  // namespace corefilters
