#pragma once
// The transform filter both classes of the module are: a conversion table, a name and a class
// identifier around the same negotiation, conversion and profiling.
#include <atomic>
#include <cstdint>

#include "dshow/transform_filter.h"
#include "yuvfilter/converter/format_converter.h"
#include "yuvfilter/filter/frame_profiler.h"

namespace prism {

class PrismTransformFilter : public CTransformFilter {
 public:
  PrismTransformFilter(IUnknown* outer, REFCLSID clsid, const ConversionTable& table, LPCWSTR name,
                       FrameProfiler::ValueSource profiling = ProcessProfilingValue);
  ~PrismTransformFilter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** object) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

  std::int32_t Level() const { return level_.load(std::memory_order_relaxed); }
  LPCWSTR FilterName() const { return name_; }
  const FrameProfiler& Profiler() const { return profiler_; }
  const FormatConverter& Converter() const { return converter_; }

 private:
  HRESULT CopySampleProperties(IMediaSample* in, IMediaSample* out);

  FrameProfiler profiler_;
  FormatConverter converter_;
  std::atomic<std::int32_t> level_;  // written by Run, read by the streaming thread
  LPCWSTR name_;
};

// "Prism YUV": camera YUV, 8-bit and 16-bit grey to RGB and grey.
class CYuvTransformFilter final : public PrismTransformFilter {
 public:
  explicit CYuvTransformFilter(IUnknown* outer);
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
};

// "RGB Transform": RGB32 and RGB24 to grey.
class CRgbTransformFilter final : public PrismTransformFilter {
 public:
  explicit CRgbTransformFilter(IUnknown* outer);
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
};

constexpr CLSID CLSID_PrismYuv = MakeGuid(0x4CB4FBB2, 0x1342, 0x48FE, 0x81, 0x29, 0x5A, 0x7C, 0x47, 0x06, 0xD6, 0x0C);
constexpr CLSID CLSID_RgbTransform = MakeGuid(0x17966969, 0x8DA7, 0x4B2D, 0xB4, 0x35, 0x04, 0x0C, 0x30, 0xD6, 0xEA, 0x6C);

}  // namespace prism
