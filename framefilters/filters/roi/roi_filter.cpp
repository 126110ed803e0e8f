/*
 * Crops frames to a rectangle kept as left, top, right and bottom edges. The parameters and the
 * dialog change the rectangle under settingsLock. collectOutputTypes sizes the output to the part
 * of the rectangle inside the picture. onStreamStart pins the rectangle's size to the agreed
 * output size and sets streaming_; after that, applyRegion refuses any change that would alter the
 * clipped size, so only the position can move. convertFrame copies the clipped rows, mirrored for
 * bottom-up subtypes, into the output.
 */
#include "filters/roi/roi_filter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/frame_access.h"
#include "dialogs/dialog_api.h"
#include "resources/dialog_templates.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

// Clips r to columns [0, width) and rows [0, height); when either clipped side is empty the result
// is a default Region, not an inverted one.
Region intersectWithPicture(const Region& r, std::int32_t width, std::int32_t height) {
  Region out{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
  if (out.width() <= 0 || out.height() <= 0) return {};
  return out;
}

std::int64_t alignRegionEdge(std::int64_t value) {
  // Adds the remainder until the value is a multiple of 8; the remainder doubles each pass, so the
  // loop stops within three passes. Examples: 4 gives 8, 3 gives 6, 12, then 16, and -3 gives -16,
  // moving away from zero.
  for (std::int64_t rest = value % 8; rest != 0; rest = value % 8) value += rest;
  return value;
}

RoiFilter::RoiFilter() : FilterBase(kName) {
  auto add = [this](WideStringView name, auto read, std::int32_t (RoiFilter::*set)(std::int32_t)) {
    // The getter reads through the given accessor and the setter calls the given member, so each
    // of the four parameters needs only a name and two functions.
    parameters().add(
        name, ParameterKind::Long, [this, read](std::int32_t& v) { v = static_cast<std::int32_t>(read(region_)); return ParamOk; },
        [this, set](std::int32_t v) { return (this->*set)(v); });
  };
  add(TEXT("Left"), [](const Region& r) { return r.left; }, &RoiFilter::setLeft);
  add(TEXT("Top"), [](const Region& r) { return r.top; }, &RoiFilter::setTop);
  add(TEXT("Width"), [](const Region& r) { return r.width(); }, &RoiFilter::setWidth);
  add(TEXT("Height"), [](const Region& r) { return r.height(); }, &RoiFilter::setHeight);
}

std::int32_t RoiFilter::applyRegion(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  // Only the horizontal edges are aligned; top and bottom stay as given.
  left = alignRegionEdge(left);
  right = alignRegionEdge(right);
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  // Checked after alignment, since alignment can push an edge beyond the 32-bit range.
  for (std::int64_t v : {left, top, right, bottom})
    if (v < lo || v > hi) return ParamBadValue;
  Region candidate{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
                   static_cast<std::int32_t>(bottom)};
  // While streaming, the output size is fixed. For example, with input 640 x 480 and output 320 x
  // 240, left 400 and right 720 clip to a width of 240, so ParamBusy is returned.
  if (streaming_) {
    Region visible = intersectWithPicture(candidate, inputWidth_, inputHeight_);
    if (visible.width() != outputWidth_ || visible.height() != outputHeight_) return ParamBusy;
  }
  // The busy check comes first, so an empty rectangle while streaming reports ParamBusy rather
  // than ParamBadValue.
  if (left >= right || top >= bottom) return ParamBadValue;
  region_ = candidate;
  return ParamOk;
}

void RoiFilter::collectInputTypes(std::vector<FrameTypeInfo>& types) {
  using namespace GrabLib;
  for (tColorformatEnum format : {eUYVY, eRGB32, eRGB24, eY800, eRGB8, eRGB565, eRGB555})
    types.push_back({getSubtypeFromColorformat(format), 0, 0, 0});
}

bool RoiFilter::collectOutputTypes(const FrameTypeInfo& input, std::vector<FrameTypeInfo>& types) {
  // A type without a size passes through unchanged, since there is nothing to clip against.
  if (input.width == 0 && input.height == 0) {
    types.push_back(input);
    return true;
  }
  Region visible;
  {
    std::lock_guard guard(settingsLock());
    visible = intersectWithPicture(region_, input.width, input.height);
  }
  // The clip returns a default Region when either side is empty, so checking the width here
  // rejects both cases.
  if (visible.width() <= 0) return false;
  FrameTypeInfo output = input;
  output.width = static_cast<std::int32_t>(visible.width());
  output.height = static_cast<std::int32_t>(visible.height());
  // The buffer size is recomputed for the smaller picture instead of kept from the input.
  output.bufferSize = GrabLib::calcRequiredBuffersize(output);
  types.push_back(output);
  return true;
}

void RoiFilter::onStreamStart(const FrameTypeInfo& input, const FrameTypeInfo& output) {
  std::lock_guard guard(settingsLock());
  inputWidth_ = input.width;
  inputHeight_ = input.height;
  outputWidth_ = output.width;
  outputHeight_ = output.height;
  // In 64 bits and held to the 32-bit range: the sizes come from the host.
  auto edge = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  // The rectangle keeps its left and top corner but takes the output's size. The sums are made in
  // 64 bits and clamped, so left 2147483600 plus a width of 640 gives INT32_MAX rather than a
  // wrapped value.
  region_.right = edge(std::int64_t(region_.left) + output.width);
  region_.bottom = edge(std::int64_t(region_.top) + output.height);
  streaming_ = true;
}

void RoiFilter::onStreamStop() {
  std::lock_guard guard(settingsLock());
  // Right and bottom keep the values set at stream start.
  streaming_ = false;
}

bool RoiFilter::convertFrame(HostFrame& input, HostFrame& output) {
  std::uint8_t* out = output.getBuffer();
  if (!out) return false;
  const FrameTypeInfo inType = *input.getTypeInfo();
  const FrameTypeInfo outType = *output.getTypeInfo();
  Region region;
  {
    std::lock_guard guard(settingsLock());
    region = region_;
  }
  const std::uint8_t* in = input.getBuffer();
  // A size of 0 marks a subtype this code cannot step through, so such frames are refused.
  const std::size_t p = static_cast<std::size_t>(bytesPerPixel(inType.subtype));
  if (!in || p == 0) return false;
  Region r = intersectWithPicture(region, inType.width, inType.height);
  std::int64_t first = r.top, last = r.bottom;
  // Bottom-up frames store the last picture row first, so the row range is mirrored. For example,
  // with height 480, picture rows 100 to 340 are memory rows 140 to 380.
  if (GrabLib::isBottomUpFrameType(inType.subtype)) {
    first = std::int64_t(inType.height) - r.bottom;
    last = std::int64_t(inType.height) - r.top;
  }
  // An empty overlap reports success without writing the output.
  if (first >= last) return true;

  const std::size_t inStride = std::size_t(inType.width) * p;
  // This also keeps outStride nonzero for the division below.
  if (outType.width <= 0) return false;
  const std::size_t outStride = std::size_t(outType.width) * p;
  // Every source row up to last must lie inside the input buffer.
  if (frameCapacity(inType) < std::uint64_t(last) * inStride) return false;
  // An output wider than the region's part of the input gets that part and zeros after it; an
  // output lower than the region or a short buffer takes only the rows that fit.
  const std::size_t copied = std::min<std::size_t>(outStride, std::size_t(r.width()) * p);
  std::uint64_t fitting = frameCapacity(outType) / outStride;
  std::int64_t rows = std::min<std::int64_t>({last - first, std::int64_t(absolute(outType.height)), std::int64_t(fitting)});
  const std::uint8_t* src = in + std::size_t(first) * inStride + std::size_t(r.left) * p;
  // Each output row takes the region's bytes from column r.left of one input row, then zero fill
  // up to the output stride.
  for (std::int64_t k = 0; k < rows; ++k, src += inStride, out += outStride) {
    std::memcpy(out, src, copied);
    if (copied < outStride) std::memset(out + copied, 0, outStride - copied);
  }
  return true;
}

bool RoiFilter::showDialog(HWND parent) { return runPropertyDialog(kRoiDialog, parent); }

void RoiFilter::showValues(HWND dialog) {
  // Sent as signed values, so negative edges show with their sign.
  SetDlgItemInt(dialog, IDC_ROI_LEFT_VALUE, static_cast<UINT>(region_.left), true);
  SetDlgItemInt(dialog, IDC_ROI_TOP_VALUE, static_cast<UINT>(region_.top), true);
  SetDlgItemInt(dialog, IDC_ROI_WIDTH_VALUE, static_cast<UINT>(region_.width()), true);
  SetDlgItemInt(dialog, IDC_ROI_HEIGHT_VALUE, static_cast<UINT>(region_.height()), true);
}

void RoiFilter::handleDialogMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  auto send = [dialog](int id, UINT msg, LPARAM value) { SendDlgItemMessage(dialog, id, msg, 1, value); };
  if (message == WM_INITDIALOG) {
    std::lock_guard guard(settingsLock());
    // Left and width sliders count in steps of 8 pixels (250 steps are 2000 pixels); top and
    // height count in pixels.
    send(IDC_ROI_LEFT, TBM_SETRANGEMAX, 250);
    send(IDC_ROI_LEFT, TBM_SETPOS, region_.left / 8);
    send(IDC_ROI_TOP, TBM_SETRANGEMAX, 2000);
    send(IDC_ROI_TOP, TBM_SETPOS, region_.top);
    send(IDC_ROI_WIDTH, TBM_SETRANGEMAX, 250);
    send(IDC_ROI_WIDTH, TBM_SETPOS, static_cast<LPARAM>(region_.width() / 8));
    send(IDC_ROI_HEIGHT, TBM_SETRANGEMAX, 2000);
    send(IDC_ROI_HEIGHT, TBM_SETPOS, static_cast<LPARAM>(region_.height()));
    showValues(dialog);
    if (streaming_) {
      // The output size is fixed while streaming: only the position can move.
      for (int id : {IDC_ROI_WIDTH, IDC_ROI_WIDTH_VALUE, IDC_ROI_HEIGHT, IDC_ROI_HEIGHT_VALUE})
        EnableWindow(GetDlgItem(dialog, id), false);
      // While streaming, left and top may move only within the spare room between input and output
      // sizes; with no spare room, the matching value field is disabled.
      send(IDC_ROI_LEFT, TBM_SETRANGEMAX, (inputWidth_ - outputWidth_) / 8);
      send(IDC_ROI_TOP, TBM_SETRANGEMAX, inputHeight_ - outputHeight_);
      if (outputWidth_ == inputWidth_) EnableWindow(GetDlgItem(dialog, IDC_ROI_LEFT_VALUE), false);
      if (outputHeight_ == inputHeight_) EnableWindow(GetDlgItem(dialog, IDC_ROI_TOP_VALUE), false);
    }
    return;
  }
  if (message != WM_HSCROLL) return;
  int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  std::lock_guard guard(settingsLock());
  auto position = static_cast<std::int32_t>(SendDlgItemMessage(dialog, id, TBM_GETPOS, 0, 0));
  switch (id) {
    case IDC_ROI_LEFT:
      // Moves the rectangle and keeps its width. For example, edges 16 to 336 at slider position 4
      // become 32 to 352; applyRegion then aligns both edges.
      applyRegion(8 * std::int64_t(position), region_.top, std::int64_t(region_.right) + 8 * std::int64_t(position) - region_.left,
                  region_.bottom);
      break;
    case IDC_ROI_TOP: setTop(position); break;
    case IDC_ROI_WIDTH: setWidth(8 * position); break;
    case IDC_ROI_HEIGHT: setHeight(position); break;
    default: return;
  }
  // The return values of the setters are ignored, so the fields show the stored rectangle whether
  // the change was taken or refused.
  showValues(dialog);
}

}  // namespace corefilters
