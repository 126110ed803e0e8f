#pragma once
// Reads Heidelberg files (.fh).
//
// Each series is a "HEADER:" block of key=value lines (keys case-insensitive; KeyCode, Species,
// Pith, Length, DateBegin, DateEnd and Unit are used, the rest is skipped) followed by a
// "DATA:kind" block. Tree and Single data carry one value per ring, whitespace separated, ten
// or one per line; HalfChrono and Chrono carry groups of two or four numbers per ring whose first
// is the value. ";;" starts a remark that belongs to the line's ring. Values are in 0.01 mm
// unless Unit says otherwise (1/1000 mm, 1/100 mm, 1/10 mm, mm).
//
// The ring count comes from Length, or DateEnd - DateBegin + 1. Zero fields beyond it fill the
// last ten-per-line block and are dropped; without either key trailing zeros are dropped (with a
// warning). Refused with file, line and reason: text that is not a whole number among the values,
// fewer values than the ring count, non-zero values beyond it, Length that contradicts the dates,
// an unknown unit or data kind, values outside a DATA block.
#include <string>
#include <string_view>

#include "app/dating/exchange_text.h"

ExchangeReadResult ReadHeidelberg(std::string_view bytes, const std::string& fileName);
