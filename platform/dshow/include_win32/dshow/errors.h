#pragma once
// DirectShow result codes: the system's own (vfwmsgs.h), and the registry's "no such key" as a
// result code.
#include "com/hresult.h"
// after windows.h, which it builds on
#include <vfwmsgs.h>

constexpr HRESULT HRESULT_FILE_NOT_FOUND = MakeHresult(0x80070002u);  // from ERROR_FILE_NOT_FOUND
