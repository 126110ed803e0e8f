/*
 * Maps each image property to the V4L2 controls that carry its value and its automatic mode.
 * ControlsFor indexes the table by the property's numeric value.
 */
#include "app/video/v4l2/v4l2_controls.h"

#include <linux/videodev2.h>

namespace {

// Entries must follow the order of CameraProperty, and there must be eight of them.
constexpr std::array<V4l2PropertyControls, 8> kControls = {{
    {CameraProperty::Brightness, {V4L2_CID_BRIGHTNESS, 0}, V4L2_CID_AUTOBRIGHTNESS,
     AutoKind::Boolean},
    {CameraProperty::Contrast, {V4L2_CID_CONTRAST, 0}, 0, AutoKind::None},
    {CameraProperty::Hue, {V4L2_CID_HUE, 0}, V4L2_CID_HUE_AUTO, AutoKind::Boolean},
    {CameraProperty::Saturation, {V4L2_CID_SATURATION, 0}, 0, AutoKind::None},
    {CameraProperty::Sharpness, {V4L2_CID_SHARPNESS, 0}, 0, AutoKind::None},
    {CameraProperty::Gamma, {V4L2_CID_GAMMA, 0}, 0, AutoKind::None},
    {CameraProperty::WhiteBalance, {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0},
     V4L2_CID_AUTO_WHITE_BALANCE, AutoKind::Boolean},
    // Webcams offer the absolute exposure time; older drivers the plain exposure control.
    {CameraProperty::Exposure, {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE},
     V4L2_CID_EXPOSURE_AUTO, AutoKind::ExposureMenu},
}};

}  // namespace

const V4l2PropertyControls& ControlsFor(CameraProperty p) {
  return kControls[static_cast<std::size_t>(p)];
}
