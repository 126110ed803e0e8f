/*
 * Declares the DeBayer filter: two integer settings, pattern and algorithm, exposed as parameters
 * and in a dialog, with the conversion done in convertFrame.
 */
#pragma once
// "DeBayer": full-colour RGB24 / RGB32 pictures from 8-bit Bayer frames.
#include "com/wide_string.h"
#include "base/filter_base.h"

namespace corefilters {

class DeBayerFilter final : public FilterBase {
 public:
  static constexpr WideStringView kName = TEXT("DeBayer");
  DeBayerFilter();

  bool convertFrame(HostFrame& input, HostFrame& output) override;
  void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool collectOutputTypes(const GrabLib::FrameTypeInfo& input, std::vector<GrabLib::FrameTypeInfo>& types) override;
  bool hasDialog() override { return true; }
  bool showDialog(HWND parent) override;

 private:
  void handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::int32_t setPattern(std::int32_t value);
  std::int32_t setAlgorithm(std::int32_t value);

  // Index 2, the "GR" start pattern.
  std::int32_t patternIndex_ = 2;
  // 1 selects Bilinear.
  std::int32_t algorithm_ = 1;
};

}  // namespace corefilters
