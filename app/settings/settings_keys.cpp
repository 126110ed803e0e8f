/*
 * Builds the key table that the settings store walks for both loading and saving. Each row
 * stringifies a TSettings field's own name, so a stored key cannot drift from its field. Each row
 * also carries a getter that returns a pointer to that field inside any TSettings passed to it.
 * The seven scan codes become the keys "Keys0" to "Keys6", each pointing at one element of the
 * array.
 */
#include "app/settings/settings.h"

namespace {

// The lambda captures nothing, so it converts to the plain function pointer that SettingKey::ref
// holds. The type of &s.field picks the variant alternative: int* for Top, bool* for SaveImages,
// QString* for FontName. A field of any other type fails to compile.
#define XYLOMET_KEY(field, read) \
  SettingKey { #field, [](TSettings& s) -> SettingRef { return &s.field; }, read }
// Adjacent literals concatenate, so XYLOMET_SCAN_KEY(3) is named "Keys3" and points at s.Keys[3],
// whose default is 80. Only 0 to 6 fit the array.
#define XYLOMET_SCAN_KEY(i) \
  SettingKey { "Keys" #i, [](TSettings& s) -> SettingRef { return &s.Keys[i]; }, true }

// Load skips rows flagged kWriteOnly, so their fields keep the values the caller passed in; Save
// still writes them.
constexpr bool kRead = true;
constexpr bool kWriteOnly = false;

// Row order is reading order. Load throws at the first value of the wrong type, so only the rows
// above it have been loaded.
const SettingKey kKeys[] = {
    XYLOMET_KEY(Top, kRead),
    XYLOMET_KEY(Left, kRead),
    XYLOMET_KEY(Width, kRead),
    XYLOMET_KEY(Height, kRead),
    XYLOMET_KEY(XPos, kRead),
    XYLOMET_KEY(YPos, kRead),
    XYLOMET_KEY(FontName, kRead),
    XYLOMET_KEY(FontSize, kRead),
    XYLOMET_KEY(FontColor, kRead),
    XYLOMET_KEY(SetupTop, kRead),
    XYLOMET_KEY(SetupLeft, kRead),
    XYLOMET_KEY(AutoContrast, kRead),
    XYLOMET_KEY(AutoBrightness, kRead),
    XYLOMET_KEY(AutoSaturation, kRead),
    XYLOMET_KEY(AutoSharpness, kRead),
    XYLOMET_KEY(AutoExposure, kRead),
    XYLOMET_KEY(AutoWhitebalance, kRead),
    XYLOMET_KEY(ShowDataString, kRead),
    XYLOMET_KEY(GrabCrosshairs, kRead),
    XYLOMET_KEY(SaveImages, kRead),
    XYLOMET_KEY(Brightness, kRead),
    XYLOMET_KEY(Contrast, kRead),
    XYLOMET_KEY(Saturation, kRead),
    XYLOMET_KEY(Sharpness, kRead),
    XYLOMET_KEY(Exposure, kRead),
    XYLOMET_KEY(WhiteBalance, kRead),
    XYLOMET_KEY(Gamma, kRead),
    XYLOMET_KEY(Hue, kRead),
    XYLOMET_KEY(Color, kRead),
    XYLOMET_KEY(JPEGQuality, kRead),
    XYLOMET_KEY(StartVideo, kRead),
    XYLOMET_KEY(Quadrel_QuadMode, kWriteOnly),
    XYLOMET_KEY(Quadrel_Waitstate, kRead),
    XYLOMET_KEY(Quadrel_Priority, kRead),
    XYLOMET_KEY(Quadrel_Integers, kRead),
    XYLOMET_KEY(Quadrel_EncoderResolution, kRead),
    XYLOMET_KEY(Quadrel_SpindleHub, kRead),
    XYLOMET_KEY(Quadrel_Direction, kRead),
    XYLOMET_KEY(Velmor_C0Speed, kRead),
    XYLOMET_KEY(Velmor_C1Speed, kRead),
    XYLOMET_KEY(Velmor_C2Speed, kRead),
    XYLOMET_KEY(Velmor_MaxSpeed, kRead),
    XYLOMET_KEY(OverlayXPos, kRead),
    XYLOMET_KEY(OverlayYPos, kRead),
    XYLOMET_SCAN_KEY(0),
    XYLOMET_SCAN_KEY(1),
    XYLOMET_SCAN_KEY(2),
    XYLOMET_SCAN_KEY(3),
    XYLOMET_SCAN_KEY(4),
    XYLOMET_SCAN_KEY(5),
    XYLOMET_SCAN_KEY(6),
    XYLOMET_KEY(Keypad_Visible, kRead),
    XYLOMET_KEY(Keypad_Left, kRead),
    XYLOMET_KEY(Keypad_Top, kRead),
    XYLOMET_KEY(PM_Left, kRead),
    XYLOMET_KEY(PM_Top, kRead),
    XYLOMET_KEY(PM_Visible, kWriteOnly),
    // The project window's size has no historical keys; ours come last so older files still read.
    XYLOMET_KEY(PM_Width, kRead),
    XYLOMET_KEY(PM_Height, kRead),
};

#undef XYLOMET_KEY
#undef XYLOMET_SCAN_KEY

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run.
std::span<const SettingKey> SettingKeys() { return kKeys; }
