#pragma once
// Result codes: the system's own (winerror.h).
#include <cstdint>

#include "com/types.h"

constexpr HRESULT MakeHresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
