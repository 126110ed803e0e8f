#pragma once
// Reference counting and QueryInterface for our COM objects, with aggregation: an object built
// with an outer IUnknown sends its IUnknown calls there, and answers its own interfaces only
// through the non-delegating ones the outer object calls.
#include <atomic>

#include "com/unknown.h"

class INonDelegatingUnknown {
 public:
  virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG NonDelegatingAddRef() = 0;
  virtual ULONG NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

class CUnknown : public INonDelegatingUnknown {
 public:
  CUnknown(LPCWSTR name, IUnknown* outer);
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;
  virtual ~CUnknown();

  // The IUnknown every delegating call goes to: the outer object, or this object's own.
  IUnknown* GetOwner() const { return owner_; }
  // This object's own, non-delegating IUnknown (what an outer object keeps).
  IUnknown* NonDelegatingUnknown() { return &inner_; }

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;
  ULONG NonDelegatingAddRef() override;
  ULONG NonDelegatingRelease() override;

  // Objects of this module alive right now (for DllCanUnloadNow).
  static long ObjectsActive();

 protected:
  std::atomic<long> m_cRef{0};
  LPCWSTR m_pName;

 private:
  class Inner final : public IUnknown {
   public:
    explicit Inner(CUnknown* self) : self_(self) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return self_->NonDelegatingQueryInterface(riid, object); }
    ULONG STDMETHODCALLTYPE AddRef() override { return self_->NonDelegatingAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return self_->NonDelegatingRelease(); }

   private:
    CUnknown* self_;
  };
  Inner inner_{this};
  IUnknown* owner_;
};

// Hands out an interface pointer with a reference added.
HRESULT GetInterface(IUnknown* unknown, void** object);

// The three IUnknown methods of an interface-implementing class, sent to the owner.
#define DECLARE_IUNKNOWN                                                                               \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return GetOwner()->QueryInterface(riid, object); } \
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }                                             \
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }
