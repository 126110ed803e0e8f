#include "filters/denoise/denoise_filter.h"

#include <algorithm>
#include <new>

#include "base/frame_access.h"
#include "dialogs/dialog_api.h"
#include "resources/dialog_templates.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

DeNoiseFilter::DeNoiseFilter() : FilterBase(kName) {
  parameters().add(
      TEXT("DeNoise Level"), ParameterKind::Long, [this](std::int32_t& v) { v = level_; return ParamOk; },
      [this](std::int32_t v) { return setLevel(v); });
}

std::int32_t DeNoiseFilter::setLevel(std::int32_t value) {
  if (streaming_) return ParamBusy;
  // Any value is stored while stopped (a snapshot may hold one the dialog cannot show); the frame
  // work keeps to groupLevel().
  level_ = value;
  return ParamOk;
}

std::int32_t DeNoiseFilter::groupLevel() const { return std::clamp(level_, 0, kMaxWideLevel); }

void DeNoiseFilter::collectInputTypes(std::vector<FrameTypeInfo>& types) {
  using namespace GrabLib;
  for (tColorformatEnum format : {eRGB8, eY800, eRGB24, eRGB32}) types.push_back({getSubtypeFromColorformat(format), 0, 0, 0});
}

bool DeNoiseFilter::collectOutputTypes(const FrameTypeInfo& input, std::vector<FrameTypeInfo>& types) {
  types.push_back(input);
  return true;
}

void DeNoiseFilter::onStreamStart(const FrameTypeInfo& input, const FrameTypeInfo&) {
  std::lock_guard guard(settingsLock());
  frameCount_ = 0;
  bool wide = groupLevel() > kMaxLevel;
  bool haveSums = wide ? wideSums_ != nullptr : sums_ != nullptr;
  bool sameType = haveSums && input.subtype == sumsType_.subtype && input.width == sumsType_.width &&
                  input.height == sumsType_.height && input.bufferSize == sumsType_.bufferSize;
  if (!sameType) {
    // The size comes from the host: a failed allocation must not throw into it. Without sums
    // every frame of the stream is refused. Each group clears its sums first, so no zeroing here.
    sumCount_ = frameCapacity(input);
    sums_.reset();
    wideSums_.reset();
    if (wide)
      wideSums_.reset(new (std::nothrow) std::uint32_t[sumCount_]);
    else
      sums_.reset(new (std::nothrow) std::int16_t[sumCount_]);
    if (!sums_ && !wideSums_) sumCount_ = 0;
    sumsType_ = input;
  }
  streaming_ = true;
}

void DeNoiseFilter::onStreamStop() {
  std::lock_guard guard(settingsLock());
  streaming_ = false;
  sums_.reset();
  wideSums_.reset();
  sumCount_ = 0;
}

bool DeNoiseFilter::convertFrame(HostFrame& input, HostFrame& output) {
  std::uint8_t* out = output.getBuffer();
  if (!out) return false;
  std::lock_guard guard(settingsLock());
  const std::uint8_t* in = input.getBuffer();
  std::uint64_t n = frameCapacity(*input.getTypeInfo());
  // No stream start (no sums yet) or a frame larger than the stream's type: no picture, nothing touched.
  if (!in || !(sums_ || wideSums_) || n > sumCount_ || frameCapacity(*output.getTypeInfo()) < n) return false;
  return sums_ ? addFrame(sums_.get(), in, out, n) : addFrame(wideSums_.get(), in, out, n);
}

template <typename Sum>
bool DeNoiseFilter::addFrame(Sum* sums, const std::uint8_t* in, std::uint8_t* out, std::uint64_t n) {
  if (frameCount_ == 0) std::fill_n(sums, n, Sum{0});
  ++frameCount_;
  const int shift = groupLevel();
  if (frameCount_ < (std::int32_t{1} << shift)) {
    for (std::uint64_t i = 0; i < n; ++i) sums[i] = static_cast<Sum>(sums[i] + in[i]);
    return false;
  }
  for (std::uint64_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + in[i]) >> shift);
  frameCount_ = 0;
  return true;
}

bool DeNoiseFilter::showDialog(HWND parent) { return runPropertyDialog(kDeNoiseDialog, parent); }

void DeNoiseFilter::handleDialogMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    std::lock_guard guard(settingsLock());
    SendDlgItemMessage(dialog, IDC_DENOISE_LEVEL, TBM_SETRANGEMIN, 1, 0);
    SendDlgItemMessage(dialog, IDC_DENOISE_LEVEL, TBM_SETRANGEMAX, 1, kMaxLevel);
    SendDlgItemMessage(dialog, IDC_DENOISE_LEVEL, TBM_SETPOS, 1, level_);
    SetDlgItemInt(dialog, IDC_DENOISE_FRAMES, 1u << groupLevel(), false);
  } else if (message == WM_HSCROLL && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_DENOISE_LEVEL) {
    // The dialog may change the level while streaming; the next frame starts a new group.
    std::lock_guard guard(settingsLock());
    auto position = static_cast<std::int32_t>(SendDlgItemMessage(dialog, IDC_DENOISE_LEVEL, TBM_GETPOS, 0, 0));
    level_ = std::clamp(position, 0, kMaxLevel);
    frameCount_ = 0;
    SetDlgItemInt(dialog, IDC_DENOISE_FRAMES, 1u << level_, false);
  }
}

}  // namespace corefilters
