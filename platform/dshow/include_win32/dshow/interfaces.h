#pragma once
// The DirectShow interfaces: the system's own (strmif.h, control.h).
#include "com/bstr.h"
#include "com/unknown.h"
#include "dshow/errors.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"
// after windows.h, which they build on
#include <control.h>
#include <strmif.h>

#include "dshow/setup_records.h"

// IAMStats is an automation interface here: a graph that keeps statistics answers its
// IDispatch part without a type library.
class StatisticsInterface : public IAMStats {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 protected:
  ~StatisticsInterface() = default;
};
