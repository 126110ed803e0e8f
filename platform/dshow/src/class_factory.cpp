/*
 * Implements a DLL's class objects and its self-registration on top of a table of factory
 * templates. GetClassObjectFromTemplates finds the template whose CLSID matches and wraps it in a
 * ClassFactory, and CreateInstance then builds objects through that template's constructor
 * pointer. Two process-wide counters (server locks and factories still alive) feed
 * CanUnloadModule, together with CUnknown's count of active objects. RegisterTemplates writes or
 * removes each template's COM class keys and asks a filter mapper to record or drop the filter's
 * pins and media types.
 */
#include "dshow/class_factory.h"

#include <atomic>

#include "com/wide_string.h"
#include "dshow/filter_mapper.h"
#include "registry/registry.h"

namespace {

// Shared by every factory. Both must be zero, and CUnknown must report no active objects, before
// CanUnloadModule lets the module unload.
std::atomic<long> server_locks{0};
std::atomic<long> live_factories{0};

class ClassFactory final : public IClassFactory {
 public:
  // A factory starts with one reference, which GetClassObjectFromTemplates hands to the caller,
  // and it stays counted in live_factories until its last Release.
  explicit ClassFactory(const CFactoryTemplate* t) : template_(t) { ++live_factories; }
  ~ClassFactory() { --live_factories; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) return GetInterface(this, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

  // An E_OUTOFMEMORY result means the constructor returned null without reporting a failure.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // An aggregated object can only be handed to its outer object as its own IUnknown.
    if (outer && riid != IID_IUnknown) return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* created = template_->m_lpfnNew(outer, &hr);
    if (!created) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // No reference has been taken on the object yet, so deleting it directly is the only way to
    // dispose of it.
    if (FAILED(hr)) {
      delete created;
      return hr;
    }
    // The reference taken here is dropped again right after the query, so the object's count
    // changes only by whatever the query itself takes.
    created->NonDelegatingAddRef();
    hr = created->NonDelegatingQueryInterface(riid, object);
    created->NonDelegatingRelease();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++server_locks;
    else
      --server_locks;
    return S_OK;
  }

 private:
  const CFactoryTemplate* template_;
  std::atomic<ULONG> refs_{1};
};

// Writes the class's display name, its in-process server path and the Both threading model under
// HKCR\CLSID\{clsid}. It stops at the first value that fails, which can leave part of the keys
// written.
HRESULT WriteClassKeys(const CFactoryTemplate& t, const std::string& module_path) {
  using registry::Hive;
  using registry::Result;
  using registry::Value;
  const std::string key = "CLSID\\" + GuidToString(*t.m_ClsID);
  if (registry::SetValue(Hive::ClassesRoot, key, "", Value::String(WideToUtf8(t.m_Name ? t.m_Name : TEXT("")))) != Result::Ok ||
      registry::SetValue(Hive::ClassesRoot, key + "\\InprocServer32", "", Value::String(module_path)) != Result::Ok ||
      registry::SetValue(Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel", Value::String("Both")) != Result::Ok)
    return E_FAIL;
  return S_OK;
}

HRESULT DeleteClassKeys(const CFactoryTemplate& t) {
  using registry::Hive;
  using registry::Result;
  const std::string key = "CLSID\\" + GuidToString(*t.m_ClsID);
  // The InprocServer32 subkey is deleted before its parent. A key that is already gone counts as
  // deleted, so unregistering twice still succeeds.
  for (const std::string& k : {key + "\\InprocServer32", key}) {
    const Result r = registry::DeleteKey(Hive::ClassesRoot, k);
    if (r != Result::Ok && r != Result::NotFound) return E_FAIL;
  }
  return S_OK;
}

// The version-2 mapper takes the whole pin table at once as a version-1 REGFILTER2. If that mapper
// can't be created, the older mapper is used instead.
HRESULT MapperRegister(const AMOVIESETUP_FILTER& setup, bool do_register) {
  IFilterMapper2* mapper2 = nullptr;
  if (SUCCEEDED(CreateFilterMapper(CLSID_FilterMapper2, IID_IFilterMapper2, reinterpret_cast<void**>(&mapper2)))) {
    HRESULT hr;
    if (do_register) {
      const REGFILTER2 data{1, setup.dwMerit, setup.nPins, setup.lpPin};
      hr = mapper2->RegisterFilter(*setup.clsID, setup.strName, nullptr, nullptr, nullptr, &data);
    } else {
      hr = mapper2->UnregisterFilter(nullptr, nullptr, *setup.clsID);
    }
    mapper2->Release();
    return hr;
  }
  // Systems without the second mapper: register a pin and a type at a time.
  IFilterMapper* mapper = nullptr;
  HRESULT hr = CreateFilterMapper(CLSID_FilterMapper, IID_IFilterMapper, reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  if (!do_register) {
    hr = mapper->UnregisterFilter(*setup.clsID);
  } else {
    hr = mapper->RegisterFilter(*setup.clsID, setup.strName, setup.dwMerit);
    // Each pin and each of its types is registered only while every earlier call has succeeded,
    // and the first failure is returned.
    for (UINT p = 0; SUCCEEDED(hr) && p < setup.nPins; ++p) {
      const AMOVIESETUP_PIN& pin = setup.lpPin[p];
      hr = mapper->RegisterPin(*setup.clsID, pin.strName, pin.bRendered, pin.bOutput, pin.bZero, pin.bMany,
                               pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : GUID_NULL, pin.strConnectsToPin);
      for (UINT t = 0; SUCCEEDED(hr) && t < pin.nMediaTypes; ++t)
        hr = mapper->RegisterPinType(*setup.clsID, pin.strName, *pin.lpMediaType[t].clsMajorType,
                                     *pin.lpMediaType[t].clsMinorType);
    }
  }
  mapper->Release();
  return hr;
}

}  // namespace

// The factory is returned with the single reference it was created with. A CLSID that no template
// has gives CLASS_E_CLASSNOTAVAILABLE.
HRESULT GetClassObjectFromTemplates(const CFactoryTemplate* templates, int count, REFCLSID clsid, REFIID riid,
                                    void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  for (int i = 0; i < count; ++i)
    if (*templates[i].m_ClsID == clsid) {
      auto* factory = new (std::nothrow) ClassFactory(&templates[i]);
      if (!factory) return E_OUTOFMEMORY;
      *object = static_cast<IClassFactory*>(factory);
      return S_OK;
    }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadModule() {
  return server_locks.load() == 0 && live_factories.load() == 0 && CUnknown::ObjectsActive() == 0 ? S_OK : S_FALSE;
}

// Templates without filter setup data are skipped. Registration writes the class keys before the
// mapper entry, and removal goes the other way. The loop stops at the first template that fails,
// and templates already processed stay changed.
HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, const std::string& module_path, bool do_register) {
  for (int i = 0; i < count; ++i) {
    const CFactoryTemplate& t = templates[i];
    if (!t.m_pAMovieSetup_Filter) continue;
    HRESULT hr;
    if (do_register) {
      hr = WriteClassKeys(t, module_path);
      if (SUCCEEDED(hr)) hr = MapperRegister(*t.m_pAMovieSetup_Filter, true);
    } else {
      hr = MapperRegister(*t.m_pAMovieSetup_Filter, false);
      // The posix mapper's Remove returns this code when the instance key is missing.
      if (hr == HRESULT_FILE_NOT_FOUND) hr = S_OK;  // not registered counts as removed
      if (SUCCEEDED(hr)) hr = DeleteClassKeys(t);
    }
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
