#pragma once
// The wood under the stage as the camera and the simulator window see it: the stage position
// at the picture's centre column, rings running across the picture. 24-bit RGB rows `stride`
// bytes apart.
#include <cstddef>
#include <cstdint>

#include "sim/wood_sample.h"

inline constexpr double kSamplePixelsPerMm = 120.0;

void RenderSamplePicture(const WoodSample& sample, double centreMm, int width, int height,
                         uint8_t* rgb, std::ptrdiff_t stride);
