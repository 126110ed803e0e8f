/*
 * Splits a transform filter's connection and streaming work between an input pin, an output pin
 * and the filter's virtual hooks. Each pin calls the filter hook tagged with its direction, then
 * the base-pin step. The output pin refuses to negotiate until the input is connected, because
 * output types are judged against the input type. Samples enter through the input pin's Receive
 * under m_csReceive, and the filter's Receive fetches an output buffer, calls Transform and
 * delivers the result. Stop takes the same receive lock, so it waits for a sample in flight.
 */
#include "dshow/transform_filter.h"

// ---- input pin ----------------------------------------------------------------------------------

CTransformInputPin::CTransformInputPin(LPCWSTR object_name, CTransformFilter* filter, HRESULT* hr,
                                       LPCWSTR name)
    : CBaseInputPin(object_name, filter, &filter->m_csFilter, hr, name), m_pTransformFilter(filter) {}

HRESULT CTransformInputPin::CheckMediaType(const CMediaType* mt) {
  HRESULT hr = m_pTransformFilter->CheckInputType(mt);
  if (hr != S_OK) return hr;
  CTransformOutputPin* out = m_pTransformFilter->m_pOutput;
  // With the output already connected, a new input type must also transform to the current output
  // type, so reconnecting the input cannot break the output connection.
  if (out && out->IsConnected()) return m_pTransformFilter->CheckTransform(mt, &out->CurrentMediaType());
  return S_OK;
}

HRESULT CTransformInputPin::SetMediaType(const CMediaType* mt) {
  const HRESULT hr = CBasePin::SetMediaType(mt);
  // The base pin records the type first; the filter hook runs only if that succeeded.
  return FAILED(hr) ? hr : m_pTransformFilter->SetMediaType(PINDIR_INPUT, mt);
}

HRESULT CTransformInputPin::CheckConnect(IPin* pin) {
  const HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pin);
  // The filter's check runs first; if it fails, the base check is skipped and the connection is
  // refused.
  return FAILED(hr) ? hr : CBaseInputPin::CheckConnect(pin);
}

HRESULT CTransformInputPin::BreakConnect() {
  // The hook's result is ignored, so the base pin always drops its connection.
  m_pTransformFilter->BreakConnect(PINDIR_INPUT);
  return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* pin) {
  const HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, pin);
  return FAILED(hr) ? hr : CBaseInputPin::CompleteConnect(pin);
}

HRESULT STDMETHODCALLTYPE CTransformInputPin::Receive(IMediaSample* sample) {
  CAutoLock lock(m_pTransformFilter->m_csReceive);
  const HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  return m_pTransformFilter->Receive(sample);
}

// ---- output pin ---------------------------------------------------------------------------------

CTransformOutputPin::CTransformOutputPin(LPCWSTR object_name, CTransformFilter* filter, HRESULT* hr,
                                         LPCWSTR name)
    : CBaseOutputPin(object_name, filter, &filter->m_csFilter, hr, name), m_pTransformFilter(filter) {}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* mt) {
  CTransformInputPin* in = m_pTransformFilter->m_pInput;
  // Output types are judged only against a connected input type; before that every type is
  // refused.
  if (!in->IsConnected()) return E_INVALIDARG;
  return m_pTransformFilter->CheckTransform(&in->CurrentMediaType(), mt);
}

HRESULT CTransformOutputPin::SetMediaType(const CMediaType* mt) {
  const HRESULT hr = CBasePin::SetMediaType(mt);
  return FAILED(hr) ? hr : m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, mt);
}

HRESULT CTransformOutputPin::GetMediaType(int position, CMediaType* mt) {
  // With no input connected the enumeration is empty rather than an error.
  if (!m_pTransformFilter->m_pInput->IsConnected()) return VFW_S_NO_MORE_ITEMS;
  return m_pTransformFilter->GetMediaType(position, mt);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pin) {
  if (!m_pTransformFilter->m_pInput->IsConnected()) return E_UNEXPECTED;
  const HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pin);
  return FAILED(hr) ? hr : CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTransformOutputPin::BreakConnect() {
  m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
  return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* pin) {
  const HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, pin);
  return FAILED(hr) ? hr : CBaseOutputPin::CompleteConnect(pin);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return m_pTransformFilter->DecideBufferSize(allocator, request);
}

// ---- filter -------------------------------------------------------------------------------------

CTransformFilter::CTransformFilter(LPCWSTR name, IUnknown* outer, REFCLSID clsid)
    : CBaseFilter(name, outer, &m_csFilter, clsid) {
  HRESULT hr = S_OK;
  m_pInput = new CTransformInputPin(TEXT("Transform input pin"), this, &hr, TEXT("XForm In"));
  m_pOutput = new CTransformOutputPin(TEXT("Transform output pin"), this, &hr, TEXT("XForm Out"));
}

CTransformFilter::~CTransformFilter() {
  delete m_pInput;
  delete m_pOutput;
}

CBasePin* CTransformFilter::GetPin(int n) {
  if (n == 0) return m_pInput;
  if (n == 1) return m_pOutput;
  return nullptr;
}

HRESULT STDMETHODCALLTYPE CTransformFilter::Stop() {
  CAutoLock lock(m_csFilter);
  // Taking m_csReceive after m_csFilter makes Stop wait for any Receive still holding it, so no
  // sample is being transformed once the base Stop runs.
  CAutoLock receive(m_csReceive);
  return CBaseFilter::Stop();
}

HRESULT CTransformFilter::Receive(IMediaSample* sample) {
  IMediaSample* out = nullptr;
  HRESULT hr = m_pOutput->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  // S_FALSE from Transform drops the output sample but reports success. Any other non-S_OK result
  // is returned undelivered, and the output buffer is released either way.
  hr = Transform(sample, out);
  if (hr == S_OK)
    hr = m_pOutput->Deliver(out);
  else if (hr == S_FALSE)
    hr = S_OK;
  out->Release();
  return hr;
}
