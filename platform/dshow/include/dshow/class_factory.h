#pragma once
// Class factories built from a module's table of factory templates, the module's unload check
// and the registration of its filters (class keys and the filter mapper).
#include <string>

#include "dshow/interfaces.h"
#include "dshow/unknown_base.h"

using LPFNNewCOMObject = CUnknown* (*)(IUnknown* outer, HRESULT* hr);
using LPFNInitRoutine = void (*)(BOOL loading, const CLSID* clsid);

struct CFactoryTemplate {
  LPCWSTR m_Name;
  const CLSID* m_ClsID;
  LPFNNewCOMObject m_lpfnNew;
  LPFNInitRoutine m_lpfnInit;
  const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;
};

// DllGetClassObject over the templates: IUnknown and IClassFactory only.
HRESULT GetClassObjectFromTemplates(const CFactoryTemplate* templates, int count, REFCLSID clsid, REFIID riid,
                                    void** object);
// DllCanUnloadNow: S_OK with no object alive and no server lock, else S_FALSE.
HRESULT CanUnloadModule();

// Registers (class keys, then the mapper) or unregisters (the mapper, then the class keys) every
// template that has setup data. module_path goes into InprocServer32.
HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, const std::string& module_path, bool do_register);
