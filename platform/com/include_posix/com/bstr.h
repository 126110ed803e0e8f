#pragma once
// BSTR: a length-prefixed UTF-16 string that crosses interface boundaries (statistics names).
#include <cstddef>

#include "com/types.h"

using OLECHAR = WCHAR;
using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, unsigned length);
void SysFreeString(BSTR text);
unsigned SysStringLen(BSTR text);
