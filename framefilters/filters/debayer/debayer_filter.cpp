/*
 * Turns 8-bit Bayer frames into RGB24 or RGB32 pictures by passing each frame to demosaic with the
 * chosen pattern and algorithm. Both settings are plain integers that the setters hold in range.
 * They can be set through the parameters or through the dialog. convertFrame copies them under
 * settingsLock before working, so a change made in the dialog applies from the next frame on.
 * Output types keep the input width and the absolute height, so the output buffer is checked for
 * width x rows pixels of 3 or 4 bytes.
 */
#include "filters/debayer/debayer_filter.h"

#include "base/frame_access.h"
#include "dialogs/dialog_api.h"
#include "filters/debayer/demosaic.h"
#include "resources/dialog_templates.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

namespace {
// Listed in pattern index order, so a combo box position is the value setPattern takes and
// cfaSetupForPattern maps.
constexpr const WCHAR* kPatternLabels[] = {TEXT("RG"), TEXT("GB"), TEXT("GR"), TEXT("BG")};
// Same order as the DemosaicAlgorithm values 0 to 2, which convertFrame casts algorithm_ to.
constexpr const WCHAR* kAlgorithmLabels[] = {TEXT("Nearest Color"), TEXT("Bilinear"), TEXT("Edge Sensing")};
}  // namespace

DeBayerFilter::DeBayerFilter() : FilterBase(kName) {
  parameters().add(
      TEXT("Start Pattern"), ParameterKind::Long, [this](std::int32_t& v) { v = patternIndex_; return ParamOk; },
      [this](std::int32_t v) { return setPattern(v); });
  parameters().add(
      TEXT("Mode"), ParameterKind::Long, [this](std::int32_t& v) { v = algorithm_; return ParamOk; },
      [this](std::int32_t v) { return setAlgorithm(v); });
}

std::int32_t DeBayerFilter::setPattern(std::int32_t value) {
  // Only the four pattern indices 0 to 3 pass; anything else, such as -1, returns ParamBadValue
  // and keeps the stored index.
  if (value < 0 || value > 3) return ParamBadValue;
  patternIndex_ = value;
  return ParamOk;
}

std::int32_t DeBayerFilter::setAlgorithm(std::int32_t value) {
  if (value < 0 || value > 2) return ParamBadValue;
  algorithm_ = value;
  return ParamOk;
}

void DeBayerFilter::collectInputTypes(std::vector<FrameTypeInfo>& types) {
  for (const GUID& subtype : {GrabLib::MEDIASUBTYPE_RGB8, GrabLib::MEDIASUBTYPE_Y800, GrabLib::MEDIASUBTYPE_BY8})
    types.push_back({subtype, 0, 0, 0});
}

bool DeBayerFilter::collectOutputTypes(const FrameTypeInfo& input, std::vector<FrameTypeInfo>& types) {
  std::int32_t rows = static_cast<std::int32_t>(absolute(input.height));
  FrameTypeInfo rgb24{GrabLib::MEDIASUBTYPE_RGB24, input.width, rows, 0};
  FrameTypeInfo rgb32{GrabLib::MEDIASUBTYPE_RGB32, input.width, rows, 0};
  HDC screen = GetDC(nullptr);
  // The screen depth only orders the offer: on a 24-bit display RGB24 comes first, on any other
  // RGB32 does.
  bool screenIs24Bit = GetDeviceCaps(screen, BITSPIXEL) == 24;
  ReleaseDC(nullptr, screen);
  if (screenIs24Bit) types.insert(types.end(), {rgb24, rgb32});
  else types.insert(types.end(), {rgb32, rgb24});
  return true;
}

bool DeBayerFilter::convertFrame(HostFrame& input, HostFrame& output) {
  std::uint8_t* out = output.getBuffer();
  if (!out) return false;
  CfaSetup cfa;
  DemosaicAlgorithm algorithm;
  {
    // Both settings are copied under one lock, so a frame never uses a pattern and an algorithm
    // from two different dialog changes.
    std::lock_guard guard(settingsLock());
    cfa = cfaSetupForPattern(patternIndex_);
    algorithm = static_cast<DemosaicAlgorithm>(algorithm_);
  }
  const FrameTypeInfo& inType = *input.getTypeInfo();
  const FrameTypeInfo& outType = *output.getTypeInfo();
  const std::uint8_t* in = input.getBuffer();
  int width = inType.width;
  int rows = static_cast<int>(absolute(inType.height));
  if (!in || width <= 0 || rows <= 0) return false;
  // Any output subtype other than RGB24 is written with 4 bytes per pixel.
  int outBytes = outType.subtype == GrabLib::MEDIASUBTYPE_RGB24 ? 3 : 4;
  // Buffers that do not hold the whole frame give no picture rather than a read or write past them.
  std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(rows);
  // For example, 640 x 480 into RGB32 needs 307200 input bytes and 1228800 output bytes; the
  // product is taken in 64 bits so it cannot wrap.
  if (frameCapacity(inType) < pixels || frameCapacity(outType) < pixels * outBytes) return false;
  // The input's row order is passed on; demosaic writes bottom row first either way.
  demosaic({in, width, rows, GrabLib::storesTopRowFirst(inType)}, cfa, algorithm, out, outBytes);
  return true;
}

bool DeBayerFilter::showDialog(HWND parent) { return runPropertyDialog(kDeBayerDialog, parent); }

void DeBayerFilter::handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    std::lock_guard guard(settingsLock());
    for (const WCHAR* label : kPatternLabels)
      SendDlgItemMessage(dialog, IDC_PATTERN_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    for (const WCHAR* label : kAlgorithmLabels)
      SendDlgItemMessage(dialog, IDC_ALGORITHM_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    SendDlgItemMessage(dialog, IDC_PATTERN_LIST, CB_SETCURSEL, static_cast<WPARAM>(patternIndex_), 0);
    SendDlgItemMessage(dialog, IDC_ALGORITHM_LIST, CB_SETCURSEL, static_cast<WPARAM>(algorithm_), 0);
  } else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    int id = static_cast<int>(LOWORD(wParam));
    if (id != IDC_PATTERN_LIST && id != IDC_ALGORITHM_LIST) return;
    std::lock_guard guard(settingsLock());
    // CB_GETCURSEL returns -1 when nothing is selected; the setters refuse that, so the stored
    // value stays.
    auto position = static_cast<std::int32_t>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
    if (id == IDC_PATTERN_LIST) setPattern(position);
    else setAlgorithm(position);
  }
}

}  // namespace corefilters
