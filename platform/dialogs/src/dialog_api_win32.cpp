// Our dialog templates as in-memory dialog resources (the layout a resource compiler writes:
// DLGTEMPLATE with its font, then one DWORD-aligned DLGITEMTEMPLATE per control), run by the
// system's modal dialog loop.
#include "dialogs/dialog_api.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A resource block built word by word; the system wants it DWORD-aligned, as vector storage is.
class ResourceWriter {
 public:
  void word(WORD value) { words_.push_back(value); }
  void dword(DWORD value) {
    word(static_cast<WORD>(value & 0xFFFF));
    word(static_cast<WORD>(value >> 16));
  }
  void text(WideStringView value) {
    for (WCHAR c : value) word(static_cast<WORD>(c));
    word(0);
  }
  void alignToDword() {
    if (words_.size() % 2) word(0);
  }
  const void* data() const { return words_.data(); }

 private:
  std::vector<WORD> words_;
};

// Window classes of the controls: the predefined atoms where one exists, else the class name.
struct ControlClass {
  WORD atom;  // 0: use name
  const WCHAR* name;
  DWORD style;
};

ControlClass controlClass(dialogs::ControlKind kind) {
  switch (kind) {
    case dialogs::ControlKind::Static: return {0x0082, nullptr, SS_LEFT};
    case dialogs::ControlKind::PushButton: return {0x0080, nullptr, BS_PUSHBUTTON | WS_TABSTOP};
    case dialogs::ControlKind::DefaultButton: return {0x0080, nullptr, BS_DEFPUSHBUTTON | WS_TABSTOP};
    case dialogs::ControlKind::AutoCheckBox: return {0x0080, nullptr, BS_AUTOCHECKBOX | WS_TABSTOP};
    case dialogs::ControlKind::DropDownList: return {0x0085, nullptr, WS_TABSTOP};
    case dialogs::ControlKind::Trackbar: return {0, TRACKBAR_CLASSW, WS_TABSTOP};
  }
  return {0x0082, nullptr, SS_LEFT};
}

void writeControl(ResourceWriter& out, const dialogs::ControlTemplate& control) {
  out.alignToDword();
  ControlClass cls = controlClass(control.kind);
  out.dword(WS_CHILD | WS_VISIBLE | cls.style | control.style);
  out.dword(0);  // extended style
  out.word(static_cast<WORD>(control.x));
  out.word(static_cast<WORD>(control.y));
  out.word(static_cast<WORD>(control.width));
  out.word(static_cast<WORD>(control.height));
  out.word(static_cast<WORD>(control.id));
  if (cls.atom) {
    out.word(0xFFFF);
    out.word(cls.atom);
  } else {
    out.text(cls.name);
  }
  out.text(control.text);
  out.word(0);  // no creation data
}

// The module (or program) these functions are linked into: the dialogs' instance.
HINSTANCE ownInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ownInstance), &module);
  return module;
}

}  // namespace

INT_PTR DialogBoxIndirectParam(const dialogs::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM initParam) {
  if (!procedure) return -1;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  ResourceWriter out;
  out.dword(dialog.style | DS_SETFONT);
  out.dword(0);  // extended style
  out.word(static_cast<WORD>(dialog.controls.size()));
  out.word(0);  // x and y: the system centres nothing here, the owner places it
  out.word(0);
  out.word(static_cast<WORD>(dialog.width));
  out.word(static_cast<WORD>(dialog.height));
  out.word(0);  // no menu
  out.word(0);  // the predefined dialog class
  out.text(dialog.title);
  out.word(static_cast<WORD>(dialog.fontPoints));
  out.text(dialog.fontName);
  for (const auto& control : dialog.controls) writeControl(out, control);

  return ::DialogBoxIndirectParamW(ownInstance(), static_cast<LPCDLGTEMPLATEW>(out.data()), owner, procedure, initParam);
}
