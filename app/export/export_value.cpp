/*
 * Rounds a ring's width to the whole number the writers put in a file, and supplies the two text
 * helpers they share.
 */
#include <cmath>

#include "app/export/export_formats.h"
#include "app/export/export_text.h"

long long ExportRingValue(const TMeasurement& measurement, bool density) {
  const long double width = density ? measurement.EW + measurement.LW : measurement.RingWidth;
  // NaN or infinite widths export as 0.
  if (!std::isfinite(width)) return 0;
  // The default rounding mode rounds halves to the even neighbour.
  const long double rounded = std::nearbyintl(width);
  // Clamping keeps the conversion to long long in range; for example 3e20 exports as 1e18.
  constexpr long double kLimit = 1e18L;
  if (rounded > kLimit) return static_cast<long long>(kLimit);
  if (rounded < -kLimit) return static_cast<long long>(-kLimit);
  return static_cast<long long>(rounded);
}

QString SingleLine(const QString& text) {
  QString line = text;
  // Replacing the CR LF pair first turns "a\r\nb" into "a b" rather than "a  b".
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\r', u' ');
  line.replace(u'\n', u' ');
  return line;
}

QString RightAligned(long long value, int width) {
  return QString::number(value).rightJustified(width, u' ');
}
