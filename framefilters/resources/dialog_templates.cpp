/*
 * Builds the module's four property dialogs as constant tables. Each dialog is a DialogTemplate
 * holding its resource id, caption, font, width, height and style, and it points at an array of
 * ControlTemplate rows. Each row gives a control id, a kind, x, y, width and height in dialog
 * units, initial text and extra style bits. The OK and Cancel rows come from two helpers that
 * place them against the right edge, so the width passed to them must equal the width given to the
 * dialog.
 */
#include "resources/dialog_templates.h"

namespace corefilters {

namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;

// Every dialog shares this style: a modal frame with a caption bar and a system menu.
constexpr std::uint32_t kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Drop-down lists that only allow picking an entry, with a vertical scroll bar once the entries
// outgrow the box.
constexpr std::uint32_t kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL;
// Horizontal trackbars drawn without tick marks.
constexpr std::uint32_t kTrackbarStyle = TBS_HORZ | TBS_NOTICKS;
constexpr WideStringView kFont = TEXT("MS Shell Dlg");

// OK and Cancel, 50 x 14, at the top right of a dialog `width` units wide.
constexpr ControlTemplate okButton(int width) { return {IDOK, ControlKind::DefaultButton, width - 57, 7, 50, 14, TEXT("OK"), 0}; }
// Same column as OK, 17 units lower (24 against 7). With width 198 both buttons sit at x 141,
// which leaves 198 - (141 + 50) = 7 units of margin, matching the 7-unit left margin of the
// labels.
constexpr ControlTemplate cancelButton(int width) {
  return {IDCANCEL, ControlKind::PushButton, width - 57, 24, 50, 14, TEXT("Cancel"), 0};
}

// The list heights (67 and 54) are the extent of the opened drop-down, not of the closed box.
constexpr ControlTemplate kDeBayerControls[] = {
    {IDC_STATIC, ControlKind::Static, 7, 10, 43, 8, TEXT("Start Pattern"), 0},
    {IDC_PATTERN_LIST, ControlKind::DropDownList, 56, 8, 74, 67, TEXT(""), kListStyle},
    {IDC_STATIC, ControlKind::Static, 7, 27, 31, 8, TEXT("Algorithm"), 0},
    {IDC_ALGORITHM_LIST, ControlKind::DropDownList, 56, 25, 74, 54, TEXT(""), kListStyle},
    okButton(198),
    cancelButton(198),
};

// The "Flip" label lines up with the first check box; the second check box sits 20 units below it.
constexpr ControlTemplate kRotateFlipControls[] = {
    {IDC_STATIC, ControlKind::Static, 7, 12, 28, 8, TEXT("Rotation"), 0},
    {IDC_ROTATION_LIST, ControlKind::DropDownList, 40, 10, 67, 54, TEXT(""), kListStyle},
    {IDC_STATIC, ControlKind::Static, 7, 32, 12, 8, TEXT("Flip"), 0},
    {IDC_FLIP_VERTICAL, ControlKind::AutoCheckBox, 40, 31, 39, 10, TEXT("Vertical"), 0},
    {IDC_FLIP_HORIZONTAL, ControlKind::AutoCheckBox, 40, 51, 48, 10, TEXT("Horizontal"), 0},
    okButton(188),
    cancelButton(188),
};

// The static at the trackbar's right has its own id, so code can replace its initial "32".
constexpr ControlTemplate kDeNoiseControls[] = {
    {IDC_STATIC, ControlKind::Static, 7, 18, 46, 8, TEXT("DeNoise Level"), 0},
    {IDC_DENOISE_LEVEL, ControlKind::Trackbar, 59, 15, 97, 15, TEXT(""), kTrackbarStyle},
    {IDC_DENOISE_FRAMES, ControlKind::Static, 158, 18, 9, 8, TEXT("32"), 0},
    okButton(234),
    cancelButton(234),
};

// Four rows, 20 units apart. Each row has a label, a trackbar and a centred value static at x 158
// that carries an id so its text can be updated.
constexpr ControlTemplate kRoiControls[] = {
    {IDC_STATIC, ControlKind::Static, 7, 11, 28, 8, TEXT("Left"), 0},
    {IDC_ROI_LEFT, ControlKind::Trackbar, 35, 8, 123, 15, TEXT(""), kTrackbarStyle},
    {IDC_ROI_LEFT_VALUE, ControlKind::Static, 158, 11, 36, 8, TEXT("Static"), SS_CENTER},
    {IDC_STATIC, ControlKind::Static, 7, 31, 28, 8, TEXT("Top"), 0},
    {IDC_ROI_TOP, ControlKind::Trackbar, 35, 28, 123, 15, TEXT(""), kTrackbarStyle},
    {IDC_ROI_TOP_VALUE, ControlKind::Static, 158, 31, 36, 8, TEXT("Static"), SS_CENTER},
    {IDC_STATIC, ControlKind::Static, 7, 51, 28, 8, TEXT("Width"), 0},
    {IDC_ROI_WIDTH, ControlKind::Trackbar, 35, 48, 123, 15, TEXT(""), kTrackbarStyle},
    {IDC_ROI_WIDTH_VALUE, ControlKind::Static, 158, 51, 36, 8, TEXT("Static"), SS_CENTER},
    {IDC_STATIC, ControlKind::Static, 7, 71, 28, 8, TEXT("Height"), 0},
    {IDC_ROI_HEIGHT, ControlKind::Trackbar, 35, 68, 123, 15, TEXT(""), kTrackbarStyle},
    {IDC_ROI_HEIGHT_VALUE, ControlKind::Static, 158, 71, 36, 8, TEXT("Static"), SS_CENTER},
    okButton(254),
    cancelButton(254),
};

}  // namespace

// The widths here (198, 188, 234, 254) must match the ones passed to okButton and cancelButton in
// each control array, or the buttons leave the dialog or float inside it.
const DialogTemplate kDeBayerDialog{IDD_DEBAYER, TEXT("DeBayer Filter Properties"), kFont, 8, 198, 49, kDialogStyle, kDeBayerControls};
const DialogTemplate kRotateFlipDialog{IDD_ROTATE_FLIP, TEXT("Rotate and Flip Properties"), kFont, 8, 188, 71, kDialogStyle,
                                       kRotateFlipControls};
const DialogTemplate kDeNoiseDialog{IDD_DENOISE, TEXT("DeNoise Properties"), kFont, 8, 234, 46, kDialogStyle, kDeNoiseControls};
const DialogTemplate kRoiDialog{IDD_ROI, TEXT("ROI Filter Properties"), kFont, 8, 254, 94, kDialogStyle, kRoiControls};

}  // namespace corefilters
