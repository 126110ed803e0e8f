#pragma once
// The conversion engine's own interface, reachable from either filter through QueryInterface.
#include "com/unknown.h"

constexpr IID IID_IFormatConverter = MakeGuid(0xAA19A130, 0xE363, 0x4D8B, 0xB1, 0x95, 0x5C, 0x11, 0x7C, 0xE9, 0x17, 0x5A);

class IFormatConverter : public IUnknown {
 public:
  // S_OK when the table has a usable routine (GUID_NULL output: any output), else
  // VFW_E_TYPE_NOT_ACCEPTED.
  virtual HRESULT STDMETHODCALLTYPE CheckConversion(REFGUID input, REFGUID output, LONG width, LONG height, LONG level) = 0;
  // The usable outputs in table order, in an array from the task allocator (null when none).
  virtual HRESULT STDMETHODCALLTYPE GetOutputSubtypes(REFGUID input, LONG width, LONG height, LONG level, LONG* count, GUID** subtypes) = 0;
  // S_FALSE for an empty frame, E_FAIL when no routine fits, S_OK after converting.
  virtual HRESULT STDMETHODCALLTYPE Convert(REFGUID input, REFGUID output, const BYTE* source, BYTE* destination, LONG width, LONG height,
                          LONG level) = 0;

 protected:
  ~IFormatConverter() = default;
};
