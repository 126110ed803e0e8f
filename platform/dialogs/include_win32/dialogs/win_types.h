#pragma once
// The window-system names the modules' dialog code is written against: the system's own,
// trackbar messages included.
#include <windows.h>

#include <commctrl.h>

#include "com/types.h"

// The resource compiler's name for a control without an id.
constexpr int IDC_STATIC = -1;
