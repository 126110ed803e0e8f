#pragma once
// The filter mapper that keeps filter registrations: the system's own on Windows, a
// registry-backed one of ours elsewhere (with a reader of what it holds).
#include "dshow/interfaces.h"
#include "dshow/registered_filters.h"

// The mapper's class object: CLSID_FilterMapper2 or CLSID_FilterMapper.
HRESULT CreateFilterMapper(REFCLSID clsid, REFIID riid, void** object);
