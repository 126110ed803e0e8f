/*
 * Implements a DirectShow transform filter. Type checks, the list of output subtypes and each
 * frame's conversion go to a FormatConverter built from a conversion table. The same converter
 * object is returned as IFormatConverter. CheckInputType and CheckTransform ask it at
 * EffectiveLevel(), while GetMediaType and Transform pass Level(), which Run stores for the
 * streaming thread. The two final classes differ only in their table, class identifier and name.
 */
#include "yuvfilter/filter/prism_transform_filter.h"

#include <new>

#include "com/task_allocator.h"

#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"
#include "yuvfilter/filter/output_media_type.h"

namespace prism {
namespace {

// The buffer size used when the output type does not have fixed-size samples.
constexpr LONG kVariableSampleBytes = 100000;

// A negative (top-down) height and a positive one have the same number of lines.
std::size_t Lines(LONG height) { return height < 0 ? 0u - static_cast<std::size_t>(height) : static_cast<std::size_t>(height); }

}  // namespace

// The members are built in declaration order, so profiler_ and converter_ exist before level_. The
// name is kept as a pointer, not copied.
PrismTransformFilter::PrismTransformFilter(IUnknown* outer, REFCLSID clsid, const ConversionTable& table,
                                           LPCWSTR name, FrameProfiler::ValueSource profiling)
    : CTransformFilter(name, outer, clsid),
      profiler_(profiling),
      converter_(table, GetOwner()),
      level_(ComputeEffectiveLevel()),
      name_(name) {}

PrismTransformFilter::~PrismTransformFilter() = default;

HRESULT PrismTransformFilter::NonDelegatingQueryInterface(REFIID riid, void** object) {
  if (riid == IID_IFormatConverter) {
    // A null out-pointer is refused before GetInterface touches it.
    if (!object) return E_POINTER;
    return GetInterface(static_cast<IFormatConverter*>(&converter_), object);
  }
  return CTransformFilter::NonDelegatingQueryInterface(riid, object);
}

HRESULT PrismTransformFilter::CheckInputType(const CMediaType* in) {
  if (in->majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* header = VideoBitmapHeader(*in);
  if (!header) return VFW_E_TYPE_NOT_ACCEPTED;
  // GUID_NULL stands for no output subtype here: only the input subtype and size are checked.
  return converter_.CheckConversion(in->subtype, GUID_NULL, header->biWidth, header->biHeight, EffectiveLevel());
}

HRESULT PrismTransformFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  const HRESULT hr = CheckInputType(in);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* in_header = VideoBitmapHeader(*in);
  if (!in_header) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* out_header = VideoBitmapHeader(*out);
  if (!out_header) {
    // An output type without a bitmap header is accepted only with FORMAT_None, and is then
    // checked at the input's size.
    if (out->formattype != FORMAT_None) return VFW_E_TYPE_NOT_ACCEPTED;
    return converter_.CheckConversion(in->subtype, out->subtype, in_header->biWidth, in_header->biHeight,
                                      EffectiveLevel());
  }
  // The opposite height sign only changes the line order.
  if (Lines(out_header->biHeight) != Lines(in_header->biHeight) || out_header->biWidth != in_header->biWidth)
    return VFW_E_TYPE_NOT_ACCEPTED;
  return converter_.CheckConversion(in->subtype, out->subtype, out_header->biWidth, out_header->biHeight,
                                    EffectiveLevel());
}

HRESULT PrismTransformFilter::GetMediaType(int position, CMediaType* mt) {
  // The offered outputs come from the input's type, so none exist before the input is connected.
  if (!m_pInput->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  const CMediaType& in = m_pInput->CurrentMediaType();
  if (in.majortype != MEDIATYPE_Video) return E_UNEXPECTED;
  LONG width = 0, height = 0;
  REFERENCE_TIME frame_time = 0;
  // An input with GUID_NULL as its format type leaves width, height and frame time at zero, so
  // BuildOutputMediaType returns a type without a format block.
  if (in.formattype == FORMAT_VideoInfo || in.formattype == FORMAT_VideoInfo2) {
    const BITMAPINFOHEADER* header = VideoBitmapHeader(in);
    if (!header) return E_UNEXPECTED;  // a block too short for its own format type
    width = header->biWidth;
    height = header->biHeight;
    // AvgTimePerFrame sits at the same offset in both headers.
    frame_time = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat)->AvgTimePerFrame;
  } else if (in.formattype != GUID_NULL) {
    return E_UNEXPECTED;
  }
  const GUID subtype = CanonicalSubtype(in.subtype);
  LONG count = 0;
  GUID* subtypes = nullptr;
  // The list comes back in task memory and is freed with CoTaskMemFree on both paths below.
  const HRESULT hr = converter_.GetOutputSubtypes(subtype, width, height, Level(), &count, &subtypes);
  if (FAILED(hr)) return hr;
  // With 3 subtypes, position 3 returns VFW_S_NO_MORE_ITEMS and ends the enumeration.
  if (position >= count) {
    CoTaskMemFree(subtypes);
    return VFW_S_NO_MORE_ITEMS;
  }
  const GUID chosen = subtypes[position];
  CoTaskMemFree(subtypes);
  return BuildOutputMediaType(chosen, width, height, frame_time, mt);
}

HRESULT PrismTransformFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!m_pInput->IsConnected()) return E_UNEXPECTED;
  const CMediaType& out = m_pOutput->CurrentMediaType();
  request->cBuffers = 1;
  // A single buffer of one whole output frame.
  request->cbBuffer = out.bFixedSizeSamples ? static_cast<LONG>(out.lSampleSize) : kVariableSampleBytes;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // The allocator may grant less than asked, and a smaller buffer could not hold a frame, so that
  // is refused.
  if (actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer) return E_FAIL;
  return S_OK;
}

HRESULT PrismTransformFilter::Transform(IMediaSample* in, IMediaSample* out) {
  // These are copies, because a format change carried by the output sample replaces out_subtype
  // below.
  GUID in_subtype = m_pInput->CurrentMediaType().subtype;
  GUID out_subtype = m_pOutput->CurrentMediaType().subtype;
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  in->GetPointer(&src);
  out->GetPointer(&dst);
  // The early returns below skip Stop; the next Start simply overwrites the reading.
  profiler_.Start();

  LONG width = 0, height = 0;
  AM_MEDIA_TYPE* changed = nullptr;
  // S_OK means the sample carries a new type. That type is allocated, so every path below frees it
  // with DeleteMediaType.
  if (out->GetMediaType(&changed) == S_OK && changed) {
    // The downstream filter asks for a new format through this sample.
    const BITMAPINFOHEADER* header = VideoBitmapHeader(*changed);
    // When the new type has no bitmap header, the size comes from the current output type.
    if (!header) header = VideoBitmapHeader(m_pOutput->CurrentMediaType());
    if (!header) {
      DeleteMediaType(changed);
      return E_UNEXPECTED;
    }
    width = header->biWidth;
    height = header->biHeight;
    // The new subtype is checked with kAnyLevel instead of the filter's level.
    if (converter_.CheckConversion(in_subtype, changed->subtype, width, height, kAnyLevel) != S_OK) {
      DeleteMediaType(changed);
      return VFW_E_TYPE_NOT_ACCEPTED;
    }
    out_subtype = changed->subtype;
    const CMediaType next(*changed);
    // The output pin takes the new type, so the following samples are sized and read with it.
    m_pOutput->SetMediaType(&next);
    DeleteMediaType(changed);
  } else {
    const BITMAPINFOHEADER* header = VideoBitmapHeader(m_pOutput->CurrentMediaType());
    if (!header) return E_UNEXPECTED;
    width = header->biWidth;
    height = header->biHeight;
  }

  // A frame larger than either sample's buffer would be read or written past its end.
  const auto input = InputFromSubtype(CanonicalSubtype(in_subtype));
  const auto output = OutputFromSubtype(CanonicalSubtype(out_subtype));
  // The sizes can only be checked when both subtypes are known to formats.h. Example: I420 to
  // RGB24 at 640 × 480 reads 307200 + 2 × 320 × 240 = 460800 bytes and writes 921600.
  if (input && output && width > 0) {
    const std::size_t w = static_cast<std::size_t>(width), lines = Lines(height);
    if (!src || !dst || InputFrameBytes(*input, *output, w, lines) > static_cast<std::size_t>(in->GetSize()) ||
        OutputFrameBytes(*output, w, lines) > static_cast<std::size_t>(out->GetSize()))
      return E_FAIL;
  }

  // The height keeps its sign, which tells the routine the destination's line order.
  const HRESULT converted = converter_.Convert(in_subtype, out_subtype, src, dst, width, height, Level());
  profiler_.Stop(m_pGraph, name_);
  // No routine for this frame: drop it rather than deliver a buffer nobody wrote.
  if (converted == E_FAIL) return S_FALSE;

  const HRESULT hr = CopySampleProperties(in, out);
  if (FAILED(hr)) return hr;
  // The data length is always the whole buffer, not the frame size.
  out->SetActualDataLength(out->GetSize());
  return S_OK;
}

HRESULT PrismTransformFilter::CopySampleProperties(IMediaSample* in, IMediaSample* out) {
  REFERENCE_TIME start = 0, end = 0;
  // S_OK copies both times and VFW_S_NO_STOP_TIME copies the start alone; any other result leaves
  // the output sample's times as they were.
  const HRESULT times = in->GetTime(&start, &end);
  if (times == S_OK)
    out->SetTime(&start, &end);
  else if (times == VFW_S_NO_STOP_TIME)
    out->SetTime(&start, nullptr);  // keep the start time a sample has without a stop time
  LONGLONG media_start = 0, media_end = 0;
  if (in->GetMediaTime(&media_start, &media_end) == S_OK) out->SetMediaTime(&media_start, &media_end);

  using Query = HRESULT (STDMETHODCALLTYPE IMediaSample::*)();
  using Set = HRESULT (STDMETHODCALLTYPE IMediaSample::*)(BOOL);
  // Each pair joins a query to its setter, so one loop copies all three flags.
  static constexpr std::pair<Query, Set> kFlags[] = {
      {&IMediaSample::IsSyncPoint, &IMediaSample::SetSyncPoint},
      {&IMediaSample::IsPreroll, &IMediaSample::SetPreroll},
      {&IMediaSample::IsDiscontinuity, &IMediaSample::SetDiscontinuity},
  };
  for (const auto& [query, set] : kFlags) {
    const HRESULT state = (in->*query)();
    // A result other than S_OK or S_FALSE stops the copy. Flags copied before it stay set on the
    // output sample.
    if (state != S_OK && state != S_FALSE) return E_UNEXPECTED;
    (out->*set)(state == S_OK);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PrismTransformFilter::Run(REFERENCE_TIME start) {
  {
    // The reset and the new level are made under the filter lock; the streaming thread reads
    // level_ through the atomic alone.
    CAutoLock lock(m_csFilter);
    profiler_.Reset();
    level_.store(ComputeEffectiveLevel(), std::memory_order_relaxed);
  }
  return CTransformFilter::Run(start);
}

CYuvTransformFilter::CYuvTransformFilter(IUnknown* outer)
    : PrismTransformFilter(outer, CLSID_PrismYuv, PrismYuvTable(), TEXT("Prism YUV")) {}

CUnknown* CYuvTransformFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
  // A failed allocation returns null and sets *hr to E_OUTOFMEMORY; on success *hr is left as the
  // caller set it.
  auto* filter = new (std::nothrow) CYuvTransformFilter(outer);
  if (!filter && hr) *hr = E_OUTOFMEMORY;
  return filter;
}

CRgbTransformFilter::CRgbTransformFilter(IUnknown* outer)
    : PrismTransformFilter(outer, CLSID_RgbTransform, RgbTransformTable(), TEXT("RGB Transform")) {}

CUnknown* CRgbTransformFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
  auto* filter = new (std::nothrow) CRgbTransformFilter(outer);
  if (!filter && hr) *hr = E_OUTOFMEMORY;
  return filter;
}

}  // namespace prism
