#pragma once
#include <Qt>

#include "app/ui/common/windows_colour.h"

// Image index of a cell in the shared picture list (project_images.h); -1 when none.
inline constexpr int ImageIndexRole = Qt::UserRole + 1;

// Characters at the start of a cell's text that may be shortened when the column is narrow
// (the folder of a project's path); 0 or absent: none.
inline constexpr int ElidablePrefixRole = Qt::UserRole + 2;
