#pragma once
// Reads Tucson ring-width files (.rwl).
//
// A data line holds the series id in columns 1-8, the year of its first value in columns 9-12
// and up to ten values right-aligned in six-character columns from column 13. A series ends
// with 999 (values in 0.01 mm) or -9999 (values in 0.001 mm) as its last value; zero and
// negative values are missing rings and are kept as they stand.
//
// Tolerated: header lines (lines that are not data lines) at the start of the file and between
// series, blank lines, trailing blanks, CR LF / LF / CR line ends, UTF-8 or Windows-1252 text, a
// series without end marker (read as 0.01 mm, with a warning).
// Refused with file, line and reason: a value out of its column, a line whose year does not
// continue its series, more than ten values on a line, a tab among the values, text inside a
// series that is not a data line, a file without any series.
#include <string>
#include <string_view>

#include "app/dating/exchange_text.h"

ExchangeReadResult ReadTucson(std::string_view bytes, const std::string& fileName);
