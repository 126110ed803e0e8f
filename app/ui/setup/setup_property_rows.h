#pragma once
// The eight image-property rows of the Setup window's video page, as data: the caption of the
// automatic box, the control names, and where the stored slider position and automatic state
// live in the settings (Hue and Gamma have no stored automatic state).
#include <array>

#include "app/settings/settings.h"
#include "app/video/camera_property.h"

struct SetupPropertyRow {
  CameraProperty property;
  const char* caption;  // the automatic box's caption
  const char* name;     // control suffix: CB_<name>Auto, SE_<name>
  int TSettings::*value;
  bool TSettings::*autoState;  // null: not stored
  const char* valueKey;        // the settings keys of the two
  const char* autoKey;
};

// In the order the page shows them.
inline constexpr std::array<SetupPropertyRow, 8> kSetupPropertyRows = {{
    {CameraProperty::Brightness, "Brightness", "Brightness", &TSettings::Brightness,
     &TSettings::AutoBrightness, "Brightness", "AutoBrightness"},
    {CameraProperty::Contrast, "Contrast", "Contrast", &TSettings::Contrast,
     &TSettings::AutoContrast, "Contrast", "AutoContrast"},
    {CameraProperty::Saturation, "Saturation", "Saturation", &TSettings::Saturation,
     &TSettings::AutoSaturation, "Saturation", "AutoSaturation"},
    {CameraProperty::Hue, "Hue", "Hue", &TSettings::Hue, nullptr, "Hue", nullptr},
    {CameraProperty::Sharpness, "Sharpness", "Sharpness", &TSettings::Sharpness,
     &TSettings::AutoSharpness, "Sharpness", "AutoSharpness"},
    {CameraProperty::Exposure, "Exposure", "Exposure", &TSettings::Exposure,
     &TSettings::AutoExposure, "Exposure", "AutoExposure"},
    {CameraProperty::WhiteBalance, "Wht. Bal.", "Whitebalance", &TSettings::WhiteBalance,
     &TSettings::AutoWhitebalance, "WhiteBalance", "AutoWhitebalance"},
    {CameraProperty::Gamma, "Gamma", "Gamma", &TSettings::Gamma, nullptr, "Gamma", nullptr},
}};

// The order in which a click on an automatic box hands the boxes to the camera.
inline constexpr std::array<CameraProperty, 8> kAutoClickOrder = {
    CameraProperty::Brightness, CameraProperty::Contrast,     CameraProperty::Saturation,
    CameraProperty::Sharpness,  CameraProperty::Exposure,     CameraProperty::WhiteBalance,
    CameraProperty::Hue,        CameraProperty::Gamma};

inline const SetupPropertyRow& SetupRowOf(CameraProperty p) {
  for (const SetupPropertyRow& row : kSetupPropertyRows)
    if (row.property == p) return row;
  return kSetupPropertyRows[0];
}
