#pragma once
// VARIANT, BSTR and their coercions: the system's own (oleauto.h, oleaut32).
#include "com/hresult.h"
#include "com/types.h"
// after windows.h, which it builds on
#include <oleauto.h>
