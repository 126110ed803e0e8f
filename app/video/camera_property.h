#pragma once
// The eight image properties a camera may offer, each with an optional automatic mode.
#include <array>
#include <string_view>

enum class CameraProperty {
  Brightness,
  Contrast,
  Hue,
  Saturation,
  Sharpness,
  Gamma,
  WhiteBalance,
  Exposure,
};

inline constexpr std::array<CameraProperty, 8> kAllCameraProperties = {
    CameraProperty::Brightness, CameraProperty::Contrast, CameraProperty::Hue,
    CameraProperty::Saturation, CameraProperty::Sharpness, CameraProperty::Gamma,
    CameraProperty::WhiteBalance, CameraProperty::Exposure};

constexpr std::string_view CameraPropertyName(CameraProperty p) {
  constexpr std::array<std::string_view, 8> names = {
      "Brightness", "Contrast", "Hue", "Saturation", "Sharpness", "Gamma", "WhiteBalance",
      "Exposure"};
  return names[static_cast<std::size_t>(p)];
}

// What a device tells about one property. Range is meaningful only when available.
struct CameraPropertyInfo {
  bool available = false;
  bool autoAvailable = false;
  int minimum = 0;
  int maximum = 0;
};
