/*
 * Declares a base for filters that turn each input sample into one output sample. A derived filter
 * supplies the type checks, the buffer sizing, the offered output types and Transform. The two
 * pins hand each of their connection steps to the filter, tagged with their direction. The filter
 * holds both pins, which reach its protected members as friends. It keeps one lock for filter
 * state and another for the receive path.
 */
#pragma once
// A filter with one input and one output pin ("XForm In", "XForm Out") that turns every input
// sample into one output sample from the output pin's allocator.
#include "dshow/base_filter.h"

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
 public:
  // hr reports a construction failure, and the caller checks it before using the pin.
  CTransformInputPin(LPCWSTR object_name, CTransformFilter* filter, HRESULT* hr, LPCWSTR name);

  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;

 private:
  // The owning filter, held as a plain pointer rather than a counted reference.
  CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin {
 public:
  CTransformOutputPin(LPCWSTR object_name, CTransformFilter* filter, HRESULT* hr, LPCWSTR name);

  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 private:
  CTransformFilter* m_pTransformFilter;
};

class CTransformFilter : public CBaseFilter {
 public:
  CTransformFilter(LPCWSTR name, IUnknown* outer, REFCLSID clsid);
  ~CTransformFilter() override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT STDMETHODCALLTYPE Stop() override;

  // A derived filter must implement these pure virtuals. The direction-tagged hooks below return
  // S_OK and are overridden only where a filter needs to act on that step.
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out) = 0;
  virtual HRESULT CheckInputType(const CMediaType* in) = 0;
  virtual HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT GetMediaType(int position, CMediaType* mt) = 0;

  virtual HRESULT SetMediaType(PIN_DIRECTION, const CMediaType*) { return S_OK; }
  virtual HRESULT CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
  virtual HRESULT BreakConnect(PIN_DIRECTION) { return S_OK; }
  virtual HRESULT CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }
  // Gets an output buffer, transforms into it and delivers it (S_FALSE from Transform drops the
  // sample quietly).
  virtual HRESULT Receive(IMediaSample* sample);

  CTransformInputPin* InputPin() const { return m_pInput; }
  CTransformOutputPin* OutputPin() const { return m_pOutput; }

 protected:
  friend class CTransformInputPin;
  friend class CTransformOutputPin;
  // Two separate locks let state changes and sample delivery be serialized independently.
  CCritSec m_csFilter;
  CCritSec m_csReceive;
  // Stays null until the pins are created.
  CTransformInputPin* m_pInput = nullptr;
  CTransformOutputPin* m_pOutput = nullptr;
};
