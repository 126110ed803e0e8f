#pragma once
// BSTR: the system's own (oleauto.h, oleaut32).
#include "com/types.h"
// after windows.h, which it builds on
#include <oleauto.h>
