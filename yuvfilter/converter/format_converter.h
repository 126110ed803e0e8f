#pragma once
// The conversion engine of a filter: looks pairs up in its table, picks the routine for the size
// and level, and keeps the last choice so that a stream of equal frames walks no table.
#include <atomic>

#include "yuvfilter/converter/conversion_table.h"
#include "yuvfilter/converter/iformat_converter.h"

namespace prism {

class FormatConverter final : public IFormatConverter {
 public:
  // outer: the controlling IUnknown that counts references (the filter). Without one the
  // converter answers its own interfaces and lives as long as its owner keeps it.
  FormatConverter(const ConversionTable& table, IUnknown* outer);
  FormatConverter(const FormatConverter&) = delete;
  FormatConverter& operator=(const FormatConverter&) = delete;
  ~FormatConverter() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE CheckConversion(REFGUID input, REFGUID output, LONG width, LONG height, LONG level) override;
  HRESULT STDMETHODCALLTYPE GetOutputSubtypes(REFGUID input, LONG width, LONG height, LONG level, LONG* count, GUID** subtypes) override;
  HRESULT STDMETHODCALLTYPE Convert(REFGUID input, REFGUID output, const BYTE* source, BYTE* destination, LONG width, LONG height,
                  LONG level) override;

  const ConversionTable& Table() const { return table_; }
  // The variant the last Convert ran (null before the first).
  const ConversionVariant* CachedVariant() const { return cached_variant_; }

 private:
  const OutputEntry* FindOutput(const GUID& input, const GUID& output) const;

  const ConversionTable& table_;
  IUnknown* outer_;
  std::atomic<ULONG> own_refs_{1};
  // The cache is touched only by Convert, which only the streaming thread calls.
  GUID cached_input_{};
  GUID cached_output_{};
  LONG cached_width_ = 0;
  LONG cached_height_ = 0;
  LONG cached_level_ = 0;
  const ConversionVariant* cached_variant_ = nullptr;
};

}  // namespace prism
