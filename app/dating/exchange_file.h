#pragma once
// Reads a Tucson (.rwl) or Heidelberg (.fh) file, the format picked by the file's extension.
#include <string>
#include <string_view>

#include "app/dating/exchange_text.h"

enum class ExchangeFormat { None, Tucson, Heidelberg };

// By extension, case-insensitive: ".rwl" Tucson, ".fh" Heidelberg, anything else None.
ExchangeFormat ExchangeFormatOf(std::string_view fileName);

// A missing, unreadable or oversized file, or one of another format, is an Error naming it.
ExchangeReadResult ReadExchangeFile(const std::string& fileName);
ExchangeReadResult ReadExchangeText(ExchangeFormat format, std::string_view bytes,
                                    const std::string& fileName);
