#pragma once
// The scan code a PC keyboard sends for an X key, so that key assignments read the same as on
// the station's Windows machines (arrows 75, 77, 72, 80; Page Up/Down 73, 81; Ctrl 29).
#include <cstdint>

struct XScanCode {
  std::uint8_t code = 0;
  bool extended = false;  // the grey keys that a PC keyboard sends with an 0xE0 prefix
};

// `keycode`: the X key code; `keysym`: the key's symbol without modifiers (group 0, level 0).
// The grey navigation keys are recognised by their symbol, which holds under every keymap; the
// main block follows the evdev numbering (key code - 8), which matches PC scan codes.
XScanCode PcScanCodeForXKey(unsigned keycode, unsigned long keysym);

// The key data of one event: bits 16-23 scan code, 24 extended, 30 previously down, 31 release,
// repeat count 1.
std::uint32_t KeyHookKeyData(XScanCode scan, bool wasDown, bool release);
