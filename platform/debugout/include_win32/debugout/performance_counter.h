#pragma once
// The high-resolution performance counter: the system's own (kernel32).
#include <windows.h>
