#pragma once
// The public identifiers of the DirectShow world: the system's own (uuids.h, strmiids).
#include "com/guid.h"
#include "dshow/fourcc.h"
// after windows.h, which it builds on
#include <uuids.h>
