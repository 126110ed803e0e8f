#pragma once
#include <Qt>

#include "app/ui/common/windows_colour.h"

// Image index of a cell in the shared picture list (project_images.h); -1 when none.
inline constexpr int ImageIndexRole = Qt::UserRole + 1;
