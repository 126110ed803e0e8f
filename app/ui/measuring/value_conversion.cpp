#include "value_conversion.h"

#include <cfenv>
#include <cmath>

#include "app/settings/settings.h"

TConversion TConversion::From(const TSettings& s) {
  return {s.Quadrel_EncoderResolution, s.Quadrel_SpindleHub, s.Quadrel_Integers};
}

namespace {
// Halves to the even neighbour, whatever rounding mode a library left behind.
long double RoundHalfEven(long double v) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyintl(v);
  std::fesetround(mode);
  return r;
}
}  // namespace

long double CountsToValue(int32_t count, const TConversion& c) {
  // 64-bit product: a 32-bit one would wrap at large hubs and show a wrong width.
  const int64_t product = int64_t{count} * c.SpindleHub * 100;
  const long double v = static_cast<long double>(product) / c.EncoderResolution;
  return c.Integers ? RoundHalfEven(v) : v;
}

QString FormatValue(long double value, bool integers) {
  const double v = static_cast<double>(value);
  // Six significant digits at most: a width with six digits before the point drops its
  // decimal ("123457.0"), one with more comes out in exponent form.
  const int shown = integers ? 0 : 1;
  const int decimals = shown > 0 && std::fabs(v) >= 99999.95 ? 0 : shown;
  QString text = QString::number(v, 'f', decimals);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const qsizetype digits = (point < 0 ? text.size() : point) - (v < 0 ? 1 : 0);
  if (digits > 6)
    text = QString::number(v, 'E', 5);
  else if (decimals < shown)
    text += QStringLiteral(".0");
  if (text == QStringLiteral("-0") || text == QStringLiteral("-0.0")) text.remove(0, 1);
  return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

int64_t PresetCount(int64_t width, const TConversion& c) {
  const long double factor =
      static_cast<long double>(c.EncoderResolution) / c.SpindleHub / 100.0L;
  return static_cast<int64_t>(RoundHalfEven(factor * width));
}

std::optional<int64_t> ParsePresetAnswer(const QString& answer) {
  if (answer.isEmpty()) return std::nullopt;
  bool ok = false;
  const int value = answer.trimmed().toInt(&ok);
  if (!ok || value == -1) return std::nullopt;
  return value;
}
