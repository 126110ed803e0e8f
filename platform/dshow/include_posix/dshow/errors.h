/*
 * Defines the DirectShow result codes as HRESULT constants built from their 32-bit values. Code
 * outside Windows therefore returns and compares the same numbers DirectShow uses.
 */
#pragma once
// DirectShow result codes (the public values).
#include "com/hresult.h"

// Codes with the top bit clear, such as 0x00040103, are successes, so FAILED does not catch them.
// Those from 0x80040200 upward are failures.
constexpr HRESULT VFW_S_NO_MORE_ITEMS = MakeHresult(0x00040103u);
constexpr HRESULT VFW_S_NO_STOP_TIME = MakeHresult(0x00040270u);
constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeHresult(0x80040200u);
constexpr HRESULT VFW_E_NOT_CONNECTED = MakeHresult(0x80040209u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeHresult(0x80040204u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeHresult(0x80040207u);
constexpr HRESULT VFW_E_NO_ALLOCATOR = MakeHresult(0x8004020Au);
constexpr HRESULT VFW_E_NOT_COMMITTED = MakeHresult(0x80040211u);
constexpr HRESULT VFW_E_SIZENOTSET = MakeHresult(0x80040212u);
constexpr HRESULT VFW_E_NOT_STOPPED = MakeHresult(0x80040224u);
constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = MakeHresult(0x80040225u);
constexpr HRESULT VFW_E_WRONG_STATE = MakeHresult(0x80040227u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeHresult(0x8004022Au);
constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = MakeHresult(0x80040249u);
constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = MakeHresult(0x80040251u);
constexpr HRESULT VFW_E_BADALIGN = MakeHresult(0x8004020Eu);
constexpr HRESULT VFW_E_ALREADY_COMMITTED = MakeHresult(0x8004020Fu);
constexpr HRESULT VFW_E_BUFFER_OVERFLOW = MakeHresult(0x8004020Du);
constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeHresult(0x80040208u);
constexpr HRESULT VFW_E_NOT_FOUND = MakeHresult(0x80040216u);
// 0x80070002 is Win32 error 2 placed in facility 7, with the failure bit set.
constexpr HRESULT HRESULT_FILE_NOT_FOUND = MakeHresult(0x80070002u);  // from ERROR_FILE_NOT_FOUND
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
