#pragma once
// Strings of the platform's 16-bit text (WCHAR), as interface records and parameter names hold it.
#include <string>
#include <string_view>

#include "com/types.h"

using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;

// UTF-8 of 16-bit text (surrogate pairs joined), as the registry layer takes text.
std::string WideToUtf8(WideStringView text);
