#pragma once
// VARIANT and BSTR with the coercions the modules need: empty, 32-bit integers, booleans, error
// codes, doubles and strings of UTF-16 code units. Layout and values follow the Windows ones
// (24 bytes on 64-bit, VARIANT_TRUE is -1), so records stay the same size on every platform.
#include <cstdint>

#include "com/hresult.h"
#include "com/types.h"

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using SCODE = std::int32_t;
using OLECHAR = WCHAR;
using BSTR = OLECHAR*;

enum VarEnum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UI1 = 17,
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Flags of VariantChangeType: VARIANT_ALPHABOOL writes booleans as "True" / "False".
constexpr std::uint16_t VARIANT_ALPHABOOL = 0x2;

constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008u);

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  WORD wReserved1 = 0;
  WORD wReserved2 = 0;
  WORD wReserved3 = 0;
  union {
    LONG lVal;
    std::int16_t iVal;
    BYTE bVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    void* padding[2];
  };
  VARIANT() : padding{nullptr, nullptr} {}
};
static_assert(sizeof(VARIANT) == 24);

// BSTR: length-prefixed, NUL-terminated UTF-16 text allocated by these functions only.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
void SysFreeString(BSTR text);
std::uint32_t SysStringLen(BSTR text);

void VariantInit(VARIANT* v);
// Frees what the VARIANT owns and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to type vt into dest (dest may be src). On failure dest is left as it was and the
// result is DISP_E_TYPEMISMATCH (no conversion), DISP_E_OVERFLOW (out of range) or
// DISP_E_BADVARTYPE (a type this layer does not know).
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);
