#pragma once
// The text of an exchange file: lines of code points, and what a reader reports about them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dating/ring_series.h"

// A problem with its place: "FILE:LINE: REASON" (LINE 0 when the whole file is meant).
struct ExchangeIssue {
  std::string File;
  int Line = 0;
  std::string Reason;
  std::string Text() const;
};

struct ExchangeReadResult {
  std::vector<RingSeries> Series;          // empty when Error is set: nothing half-read
  std::vector<ExchangeIssue> Warnings;     // tolerated oddities, read as documented
  std::optional<ExchangeIssue> Error;      // the first problem that would misplace a value
  bool Ok() const { return !Error.has_value(); }
};

// Lines as code points. The bytes are UTF-8 when they are valid UTF-8 (a byte-order mark is
// dropped), otherwise Windows-1252, the code page our writers use. Lines end with CR LF, LF or
// a lone CR; a final line end does not start another line.
std::vector<std::u32string> ExchangeLines(std::string_view bytes);

std::string ToUtf8(std::u32string_view text);
std::u32string Trimmed(std::u32string_view text);
std::u32string Lowered(std::u32string_view text);  // ASCII letters only
// A whole decimal integer with an optional leading minus sign; nothing else allowed.
std::optional<long long> WholeNumber(std::u32string_view text);
