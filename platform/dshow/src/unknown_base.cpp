/*
 * Reference-counted object base with a process-wide count of live objects; owner_ is the outer
 * object when aggregated and otherwise inner_.
 */
#include "dshow/unknown_base.h"

namespace {
std::atomic<long> objects_active{0};
}

CUnknown::CUnknown(LPCWSTR name, IUnknown* outer) : m_pName(name), owner_(outer ? outer : &inner_) {
  ++objects_active;
}

CUnknown::~CUnknown() { --objects_active; }

long CUnknown::ObjectsActive() { return objects_active.load(); }

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Only IUnknown is answered here; any other interface yields null and E_NOINTERFACE.
  if (riid == IID_IUnknown) return GetInterface(&inner_, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CUnknown::NonDelegatingRelease() {
  const long n = --m_cRef;
  if (n == 0) {
    m_cRef = 1;  // guards against re-entry while the destructor releases what it holds
    delete this;
    return 0;
  }
  return static_cast<ULONG>(n);
}

HRESULT GetInterface(IUnknown* unknown, void** object) {
  if (!object) return E_POINTER;
  *object = unknown;
  unknown->AddRef();
  return S_OK;
}
