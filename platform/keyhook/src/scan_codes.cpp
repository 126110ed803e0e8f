/*
 * Maps an X key event to a PC keyboard scan code and packs that code into a 32-bit key-data word.
 * The keysym table is searched before the keycode is used, so each listed key gets its own code
 * and extended flag whatever its keycode is. KeyHookKeyData then places the code, the extended
 * flag and the press state in fixed bit fields.
 */
#include "keyhook/scan_codes.h"

#include <X11/keysym.h>

namespace {

struct SymbolCode {
  unsigned long keysym;
  std::uint8_t code;
  bool extended;
};

constexpr SymbolCode kBySymbol[] = {
    {XK_Left, 0x4B, true},      {XK_Right, 0x4D, true},    {XK_Up, 0x48, true},
    {XK_Down, 0x50, true},      {XK_Prior, 0x49, true},    {XK_Next, 0x51, true},
    {XK_Home, 0x47, true},      {XK_End, 0x4F, true},      {XK_Insert, 0x52, true},
    {XK_Delete, 0x53, true},    {XK_Control_R, 0x1D, true}, {XK_Alt_R, 0x38, true},
    {XK_ISO_Level3_Shift, 0x38, true}, {XK_KP_Enter, 0x1C, true}, {XK_KP_Divide, 0x35, true},
    {XK_Super_L, 0x5B, true},   {XK_Super_R, 0x5C, true},  {XK_Menu, 0x5D, true},
    {XK_Print, 0x37, true},     {XK_Pause, 0x45, false},   {XK_Control_L, 0x1D, false},
    {XK_Shift_L, 0x2A, false},  {XK_Shift_R, 0x36, false}, {XK_Alt_L, 0x38, false},
};

constexpr unsigned kMinKeycode = 8;
constexpr unsigned kLastPlainScanCode = 0x58;  // F12; codes up to here equal evdev numbers

}  // namespace

XScanCode PcScanCodeForXKey(unsigned keycode, unsigned long keysym) {
  for (const SymbolCode& s : kBySymbol)
    if (s.keysym == keysym) return {s.code, s.extended};
  // Keycode 9 gives scan code 1 and keycode 96 gives 0x58. A keycode of 8 or below, or above 96,
  // returns a value-initialised XScanCode.
  if (keycode > kMinKeycode && keycode - kMinKeycode <= kLastPlainScanCode)
    return {static_cast<std::uint8_t>(keycode - kMinKeycode), false};
  return {};
}

std::uint32_t KeyHookKeyData(XScanCode scan, bool wasDown, bool release) {
  std::uint32_t data = 1;  // repeat count
  data |= static_cast<std::uint32_t>(scan.code) << 16;
  if (scan.extended) data |= 1u << 24;
  // Bit 30 is set on every release, and bit 31 marks the release itself. For example, extended
  // code 0x4B released gives 0xC14B0001.
  if (wasDown || release) data |= 1u << 30;
  if (release) data |= 1u << 31;
  return data;
}
