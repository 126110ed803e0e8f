#pragma once
// Strings of the platform's 16-bit text (WCHAR), as interface records and parameter names hold it.
#include <string>
#include <string_view>

#include "com/types.h"

using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;
