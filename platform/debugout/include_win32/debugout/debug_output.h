#pragma once
// Text for an attached debugger: the system's OutputDebugStringW (kernel32).
#include <windows.h>
