#pragma once
// The COM task allocator: the system's own (objbase.h, ole32).
#include <objbase.h>
