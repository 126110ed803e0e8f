#pragma once
// The COM world's integer and text names: the system's own declarations.
#include <windows.h>

#include <cstdint>

using REFERENCE_TIME = LONGLONG;  // 100-nanosecond units
