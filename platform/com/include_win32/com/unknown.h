#pragma once
// IUnknown and IClassFactory: the system's own interfaces and identifiers.
#include <unknwn.h>

#include "com/guid.h"
#include "com/hresult.h"
