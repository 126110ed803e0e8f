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
