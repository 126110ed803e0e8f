/*
 * Turns each frame by a multiple of 90 degrees and mirrors it, with the angle and both flips
 * exposed as parameters and through a dialog. The dialog handler, collectOutputTypes, the stream
 * hooks and convertFrame share angle_, flipH_, flipV_ and streaming_ under settingsLock().
 * collectOutputTypes swaps width and height for 90 and 270, and once onStreamStart sets
 * streaming_, changesOutputSize refuses any angle that would swap them back until onStreamStop.
 * Frames with no turn and no flip are copied byte for byte; all others go through rotateFlip.
 */
#include "filters/rotate_flip/rotate_flip_filter.h"

#include <cstring>

#include "base/frame_access.h"
#include "dialogs/dialog_api.h"
#include "filters/rotate_flip/rotate_flip_transform.h"
#include "resources/dialog_templates.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

namespace {
constexpr const WCHAR* kAngleLabels[] = {TEXT("0\u00B0"), TEXT("90\u00B0"), TEXT("180\u00B0"), TEXT("-90\u00B0")};
constexpr const WCHAR* kLiveModeRefusal = TEXT("Error: Can't change output format in live mode");
constexpr const WCHAR* kRefusalTitle = TEXT("Rotate-Flip Filter");
}  // namespace

RotateFlipFilter::RotateFlipFilter() : FilterBase(kName) {
  parameters().add(
      TEXT("Rotation Angle"), ParameterKind::Long, [this](std::int32_t& v) { v = angle_; return ParamOk; },
      [this](std::int32_t v) { return setAngle(v); });
  parameters().add(
      TEXT("Flip H"), ParameterKind::Boolean, [this](std::int32_t& v) { v = flipH_; return ParamOk; },
      [this](std::int32_t v) { flipH_ = v != 0; return ParamOk; });
  parameters().add(
      TEXT("Flip V"), ParameterKind::Boolean, [this](std::int32_t& v) { v = flipV_; return ParamOk; },
      [this](std::int32_t v) { flipV_ = v != 0; return ParamOk; });
}

std::int32_t RotateFlipFilter::setAngle(std::int32_t value) {
  // Only the four quarter turns pass: 45 or -90 returns ParamBadValue and leaves angle_ as it was.
  if (value != 0 && value != 90 && value != 180 && value != 270) return ParamBadValue;
  // While streaming at 0 degrees, 180 is accepted but 90 is refused, since 90 % 180 differs from 0
  // % 180.
  if (changesOutputSize(value)) return ParamBadValue;
  angle_ = value;
  return ParamOk;
}

void RotateFlipFilter::collectInputTypes(std::vector<FrameTypeInfo>& types) {
  using namespace GrabLib;
  for (tColorformatEnum format : {eRGB32, eRGB24, eRGB565, eRGB555, eRGB8, eY800})
    types.push_back({getSubtypeFromColorformat(format), 0, 0, 0});
}

bool RotateFlipFilter::collectOutputTypes(const FrameTypeInfo& input, std::vector<FrameTypeInfo>& types) {
  FrameTypeInfo output = input;
  std::lock_guard guard(settingsLock());
  // The output height keeps the input's sign, so the row order is kept: 640 x -480 becomes 480 x
  // -640, and 640 x 480 becomes 480 x 640.
  if (angle_ == 90 || angle_ == 270) {
    output.width = static_cast<std::int32_t>(absolute(input.height));
    output.height = input.height < 0 ? -input.width : input.width;
  }
  types.push_back(output);
  return true;
}

void RotateFlipFilter::onStreamStart(const FrameTypeInfo&, const FrameTypeInfo&) {
  std::lock_guard guard(settingsLock());
  streaming_ = true;
}

void RotateFlipFilter::onStreamStop() {
  std::lock_guard guard(settingsLock());
  streaming_ = false;
}

bool RotateFlipFilter::convertFrame(HostFrame& input, HostFrame& output) {
  std::uint8_t* out = output.getBuffer();
  if (!out) return false;
  int angle;
  bool flipH, flipV;
  {
    // The settings are copied under the lock so that the whole frame uses one set of values, while
    // the pixel work itself runs without holding it.
    std::lock_guard guard(settingsLock());
    angle = angle_;
    flipH = flipH_ != 0;
    flipV = flipV_ != 0;
  }
  const FrameTypeInfo& inType = *input.getTypeInfo();
  const std::uint8_t* in = input.getBuffer();
  if (!in) return false;
  std::uint64_t outCapacity = frameCapacity(*output.getTypeInfo());
  // With nothing to change, the whole input capacity is copied, and the frame fails if the output
  // buffer is smaller.
  if (angle == 0 && !flipH && !flipV) {
    std::uint64_t bytes = frameCapacity(inType);
    if (outCapacity < bytes) return false;
    std::memcpy(out, in, bytes);
    return true;
  }
  // rows is the absolute height, and the row order comes from the type, so rotateFlip writes the
  // output rows in the same order as the input.
  PictureLayout layout{inType.width, static_cast<int>(absolute(inType.height)), bytesPerPixel(inType.subtype),
                       GrabLib::storesTopRowFirst(inType)};
  // Pixels of 1 to 4 whole bytes only, and buffers that hold the whole picture.
  if (layout.bytesPerPixel < 1 || layout.bytesPerPixel > 4 || layout.width <= 0) return false;
  // The product is taken in 64 bits: 4000 x 3000 x 4 gives 48,000,000 bytes, which both buffers
  // must hold.
  std::uint64_t bytes = std::uint64_t(layout.width) * std::uint64_t(layout.rows) * std::uint64_t(layout.bytesPerPixel);
  if (frameCapacity(inType) < bytes || outCapacity < bytes) return false;
  rotateFlip(in, layout, angle, flipH, flipV, out);
  return true;
}

bool RotateFlipFilter::showDialog(HWND parent) { return runPropertyDialog(kRotateFlipDialog, parent); }

void RotateFlipFilter::handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    std::lock_guard guard(settingsLock());
    for (const WCHAR* label : kAngleLabels)
      SendDlgItemMessage(dialog, IDC_ROTATION_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    // The list position is angle_ / 90, so 270 selects index 3, the "-90°" label.
    SendDlgItemMessage(dialog, IDC_ROTATION_LIST, CB_SETCURSEL, static_cast<WPARAM>(angle_ / 90), 0);
    SendDlgItemMessage(dialog, IDC_FLIP_VERTICAL, BM_SETCHECK, flipV_ ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDlgItemMessage(dialog, IDC_FLIP_HORIZONTAL, BM_SETCHECK, flipH_ ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  if (message != WM_COMMAND) return;
  int id = static_cast<int>(LOWORD(wParam));
  unsigned notification = HIWORD(wParam);
  if (id == IDC_ROTATION_LIST && notification == CBN_SELCHANGE) {
    bool refused = false;
    {
      std::lock_guard guard(settingsLock());
      auto position = static_cast<std::int32_t>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
      std::int32_t angle = position * 90;
      // CB_GETCURSEL gives -1 when nothing is selected; any out-of-range position puts the current
      // angle back in the list and changes nothing.
      if (position < 0 || position > 3) {
        SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(angle_ / 90), 0);
      } else if (changesOutputSize(angle)) {
        // A refused angle is undone in the list too, so the dialog keeps showing the angle in use.
        SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(angle_ / 90), 0);
        refused = true;
      } else {
        angle_ = angle;
      }
    }
    // Shown without the lock, so frames keep flowing while the message is up.
    if (refused) MessageBox(dialog, kLiveModeRefusal, kRefusalTitle, MB_OK | MB_ICONERROR);
  } else if ((id == IDC_FLIP_VERTICAL || id == IDC_FLIP_HORIZONTAL) && notification == BN_CLICKED) {
    std::lock_guard guard(settingsLock());
    // Each checkbox writes only its own flag, as 1 or 0, under the lock.
    bool ticked = SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    (id == IDC_FLIP_VERTICAL ? flipV_ : flipH_) = ticked ? 1 : 0;
  }
}

}  // namespace corefilters
