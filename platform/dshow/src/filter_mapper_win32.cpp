#include "dshow/filter_mapper.h"

// The system's mapper, from COM (the caller has COM initialised, as regsvr32 and graphs do).
HRESULT CreateFilterMapper(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, riid, object);
}
