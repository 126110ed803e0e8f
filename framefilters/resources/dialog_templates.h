/*
 * Declares the resource ids of the four property dialogs and of the controls inside them that code
 * reads or writes, together with the constant templates built from them. Labels use IDC_STATIC
 * rather than an id of their own.
 */
#pragma once
// The module's dialog resources and the ids of their controls.
#include "dialogs/dialog_template.h"

namespace corefilters {

enum DialogId : int {
  IDD_DEBAYER = 101,
  IDD_ROTATE_FLIP = 102,
  IDD_DENOISE = 103,
  IDD_ROI = 104,
};

// Each value is used by exactly one control, so a control is found by id alone across all four
// dialogs.
enum ControlId : int {
  IDC_PATTERN_LIST = 1002,
  IDC_ALGORITHM_LIST = 1004,
  IDC_ROTATION_LIST = 1006,
  IDC_FLIP_VERTICAL = 1007,
  IDC_FLIP_HORIZONTAL = 1008,
  IDC_DENOISE_LEVEL = 1009,
  IDC_DENOISE_FRAMES = 1010,
  IDC_ROI_LEFT = 1011,
  IDC_ROI_TOP = 1012,
  IDC_ROI_WIDTH = 1013,
  IDC_ROI_HEIGHT = 1014,
  IDC_ROI_LEFT_VALUE = 1015,
  IDC_ROI_TOP_VALUE = 1016,
  IDC_ROI_WIDTH_VALUE = 1017,
  IDC_ROI_HEIGHT_VALUE = 1018,
};

// Defined with their control arrays in dialog_templates.cpp.
extern const dialogs::DialogTemplate kDeBayerDialog;
extern const dialogs::DialogTemplate kRotateFlipDialog;
extern const dialogs::DialogTemplate kDeNoiseDialog;
extern const dialogs::DialogTemplate kRoiDialog;

}  // namespace corefilters
