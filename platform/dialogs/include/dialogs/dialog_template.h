#pragma once
// Dialog templates as data: what a resource script holds for one dialog. A module keeps its
// templates as constant tables and hands one to DialogBoxIndirectParam.
#include "com/wide_string.h"
#include <cstdint>
#include <span>
#include <string_view>

#include "dialogs/win_types.h"

namespace dialogs {

enum class ControlKind {
  Static,         // a text label
  PushButton,
  DefaultButton,  // the push button that Enter presses
  AutoCheckBox,   // toggles itself when clicked
  DropDownList,   // a combo box whose entries cannot be typed over
  Trackbar,
};

struct ControlTemplate {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::Static;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  WideStringView text;
  std::uint32_t style = 0;  // kind-specific bits (SS_CENTER, WS_VSCROLL, TBS_NOTICKS, ...)
};

struct DialogTemplate {
  int id = 0;
  WideStringView title;
  WideStringView fontName;
  int fontPoints = 8;
  int width = 0, height = 0;  // dialog units
  std::uint32_t style = 0;
  std::span<const ControlTemplate> controls;
};

}  // namespace dialogs
