/*
 * Implements IFormatConverter over one ConversionTable. Subtypes are first mapped to canonical
 * ones, then the input's entry is found and each output entry's variants are tried by
 * SelectVariant for the size and level. Reference counting and QueryInterface are handed to the
 * outer IUnknown when one was given. Convert remembers the last parameters and the chosen variant,
 * so repeated frames with equal parameters skip the lookup.
 */
#include "yuvfilter/converter/format_converter.h"

#include "com/task_allocator.h"
#include "dshow/errors.h"
#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"

namespace prism {

FormatConverter::FormatConverter(const ConversionTable& table, IUnknown* outer) : table_(table), outer_(outer) {}

// With an outer object, every request, including IID_IFormatConverter, is answered by it, so the
// outer object decides what is exposed.
HRESULT STDMETHODCALLTYPE FormatConverter::QueryInterface(REFIID riid, void** object) {
  if (outer_) return outer_->QueryInterface(riid, object);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IFormatConverter) {
    *object = static_cast<IFormatConverter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FormatConverter::AddRef() { return outer_ ? outer_->AddRef() : ++own_refs_; }
ULONG STDMETHODCALLTYPE FormatConverter::Release() { return outer_ ? outer_->Release() : --own_refs_; }

const OutputEntry* FormatConverter::FindOutput(const GUID& input, const GUID& output) const {
  const InputEntry* in = table_.Find(input);
  if (!in) return nullptr;
  for (const OutputEntry& out : in->outputs)
    if (out.subtype == output) return &out;
  return nullptr;
}

HRESULT STDMETHODCALLTYPE FormatConverter::CheckConversion(REFGUID input, REFGUID output, LONG width, LONG height, LONG level) {
  const InputEntry* in = table_.Find(CanonicalSubtype(input));
  if (!in) return VFW_E_TYPE_NOT_ACCEPTED;
  // GUID_NULL asks whether any output is usable; the first output with a usable variant answers
  // S_OK.
  if (output == GUID_NULL) {
    for (const OutputEntry& out : in->outputs)
      if (SelectVariant(out, width, height, level)) return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  const GUID wanted = CanonicalSubtype(output);
  for (const OutputEntry& out : in->outputs)
    if (out.subtype == wanted) return SelectVariant(out, width, height, level) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT STDMETHODCALLTYPE FormatConverter::GetOutputSubtypes(REFGUID input, LONG width, LONG height, LONG level, LONG* count,
                                           GUID** subtypes) {
  if (!subtypes || !count) return E_POINTER;
  *subtypes = nullptr;
  *count = 0;
  const InputEntry* in = table_.Find(CanonicalSubtype(input));
  if (!in) return VFW_E_TYPE_NOT_ACCEPTED;
  // Sized for every output of the input, but only the usable ones are written, and n counts them.
  // When none fits, the block is freed and a null array with count 0 is returned, still as S_OK.
  auto* array = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * in->outputs.size()));
  if (!array) return E_OUTOFMEMORY;
  LONG n = 0;
  for (const OutputEntry& out : in->outputs)
    if (SelectVariant(out, width, height, level)) array[n++] = out.subtype;
  if (n == 0) {
    CoTaskMemFree(array);
    array = nullptr;
  }
  *count = n;
  *subtypes = array;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FormatConverter::Convert(REFGUID input, REFGUID output, const BYTE* source, BYTE* destination, LONG width,
                                 LONG height, LONG level) {
  // An empty frame returns before the lookup and the pointer check and leaves the cache as it was.
  if (width == 0 || height == 0) return S_FALSE;
  const GUID in = CanonicalSubtype(input), out = CanonicalSubtype(output);
  // The key uses canonical subtypes, so aliases of one subtype share a cached choice.
  if (!cached_variant_ || in != cached_input_ || out != cached_output_ || width != cached_width_ ||
      height != cached_height_ || level != cached_level_) {
    const OutputEntry* entry = FindOutput(in, out);
    const ConversionVariant* variant = entry ? SelectVariant(*entry, width, height, level) : nullptr;
    // A failed lookup leaves the previous cache intact, so a later call with the old parameters
    // still hits it.
    if (!variant) return E_FAIL;
    cached_input_ = in, cached_output_ = out, cached_width_ = width, cached_height_ = height, cached_level_ = level;
    cached_variant_ = variant;
  }
  // Checked after selection, so a call with a null buffer can still refresh the cache.
  if (!source || !destination) return E_POINTER;
  // SelectVariant refuses a negative width, so the unsigned cast keeps the value; height stays
  // signed because a variant may accept a negative one.
  cached_variant_->routine(source, destination, static_cast<std::uint32_t>(width), height);
  return S_OK;
}

}  // namespace prism
