#pragma once
// Which V4L2 controls stand behind each image property and its automatic mode.
#include <array>
#include <cstdint>

#include "app/video/camera_property.h"

enum class AutoKind {
  None,          // no automatic mode
  Boolean,       // a 0/1 control
  ExposureMenu,  // V4L2_CID_EXPOSURE_AUTO: manual versus one of the automatic modes
};

struct V4l2PropertyControls {
  CameraProperty property;
  std::array<std::uint32_t, 2> valueIds;  // tried in order; 0 = unused slot
  std::uint32_t autoId;
  AutoKind autoKind;
};

const V4l2PropertyControls& ControlsFor(CameraProperty p);
