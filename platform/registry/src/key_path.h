#pragma once
// Key paths as callers may write them: either slash, doubled or trailing separators.
#include <string>

namespace registry::detail {

// Backslashes only, no empty parts: "Software//Lumetra/" -> "Software\Lumetra".
std::string NormaliseKeyPath(const std::string& key);

}  // namespace registry::detail
