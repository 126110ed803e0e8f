/*
 * Writes dating numbers as fixed-decimal text through printf. Infinities become "inf" or "-inf"
 * and NaN becomes "-". Gleichlaeufigkeit is scaled to percent, so 0.714 prints as "71.4".
 */
#include "app/dating/dating_format.h"

#include <cmath>
#include <cstdio>

namespace {
std::string Fixed(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (std::isnan(value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
}  // namespace

std::string FormatT(double t) { return Fixed(t, 2); }
std::string FormatR(double r) { return Fixed(r, 3); }
std::string FormatGlk(double glk) { return Fixed(glk * 100.0, 1); }
std::string FormatZ(double z) { return Fixed(z, 2); }
