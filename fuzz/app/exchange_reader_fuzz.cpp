// Any bytes through a ring-width file reader (Tucson or Heidelberg, chosen at build time by
// EXCHANGE_FORMAT) never crash; a failure names a line of the text and keeps no series; what is
// read goes on through the dating statistics as the window would take it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/dating/agreement_break.h"
#include "app/dating/dating_statistics.h"
#include "app/dating/exchange_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ExchangeReadResult result =
      ReadExchangeText(ExchangeFormat::EXCHANGE_FORMAT, bytes, "fuzz");
  const size_t lines = ExchangeLines(bytes).size();
  if (!result.Ok()) {
    if (!result.Series.empty()) __builtin_trap();
    if (result.Error->Line < 0 || static_cast<size_t>(result.Error->Line) > lines) __builtin_trap();
    return 0;
  }
  if (result.Series.empty()) __builtin_trap();
  for (const RingSeries& series : result.Series) {
    for (const double w : series.Widths)
      if (!std::isfinite(w)) __builtin_trap();
    if (!series.Remarks.empty() && series.Remarks.size() != series.Widths.size()) __builtin_trap();
    const DatingProfile profile = MakeDatingProfile(series.Widths);
    for (const PositionStats& p : AllPositions(profile, profile, 3)) {
      if (!(p.R >= -1 && p.R <= 1) || !(p.Glk >= 0 && p.Glk <= 1) || p.TBP < 0 || p.THo < 0)
        __builtin_trap();
    }
    TraceAgreement(profile, profile, 0);
  }
  return 0;
}
