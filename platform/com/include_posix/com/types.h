#pragma once
// The fixed-width integer names of the COM world, so interface declarations read as their
// counterparts do on Windows and keep their sizes on every platform.
#include <cstdint>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using REFERENCE_TIME = std::int64_t;  // 100-nanosecond units

// 16-bit text as Windows types it (wchar_t there); TEXT("...") makes a literal of it.
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
#define TEXT(quote) u##quote

// COM's calling convention: __stdcall on 32-bit Windows, the platform's own elsewhere.
#define STDMETHODCALLTYPE
// The calling convention of a module's COM entry points (DllGetClassObject and its siblings).
#define STDAPICALLTYPE
