/*
 * Formats and parses ring widths as text in the user's decimal separator. FormatWidth rounds to 15
 * significant digits, drops trailing zeros, and writes plain decimals for decimal exponents from
 * -5 to 14 and scientific notation otherwise. ParseWidth accepts only ASCII text that uses the
 * given separator and holds a single finite number.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/data/project_file.h"

QString FormatWidth(long double width, QChar decimalSeparator) {
  const double value = static_cast<double>(width);
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");

  // 15 significant digits: "d.dddddddddddddde±x".
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string text(buffer);
  const bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  const auto ePos = text.find('e');
  const int exponent = std::stoi(text.substr(ePos + 1));
  // The mantissa's digits without the point: "1.23450000000000" becomes "123450000000000".
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = static_cast<char>(decimalSeparator.unicode());
  std::string out;
  // 1234.5 has exponent 3 and gives "1234.5"; 0.00012 has exponent -4 and gives "0.00012";
  // 0.000001 has exponent -6 and gives "1E-6".
  if (exponent < -5 || exponent >= 15) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(exponent));
  } else if (exponent < 0) {
    out = "0";
    out += sep;
    out += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out = digits + std::string(intDigits - digits.size(), '0');
    } else {
      out = digits.substr(0, intDigits) + sep + digits.substr(intDigits);
    }
  }
  if (negative) out.insert(0, 1, '-');
  return QString::fromLatin1(out);
}

bool ParseWidth(const QString& text, QChar decimalSeparator, long double& width) {
  const QString trimmed = text.trimmed();
  const QChar other = decimalSeparator == u'.' ? u',' : u'.';
  // With "," as separator, "1.5" is refused rather than read as another number.
  if (trimmed.isEmpty() || trimmed.contains(other)) return false;
  std::string ascii;
  ascii.reserve(static_cast<size_t>(trimmed.size()));
  for (QChar c : trimmed) {
    if (c.unicode() > 0x7F) return false;
    // The separator becomes "." because from_chars reads only that.
    ascii += c == decimalSeparator ? '.' : static_cast<char>(c.unicode());
  }
  size_t start = 0;
  // from_chars takes no leading "+", so it is skipped here; "+-5" must be refused, or it would
  // parse as -5.
  if (ascii[0] == '+') {
    if (ascii.size() < 2 || ascii[1] == '-' || ascii[1] == '+') return false;
    start = 1;
  }
  double value = 0;
  const char* first = ascii.data() + start;
  const char* last = ascii.data() + ascii.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // "nan" and "inf" convert, but no ring has such a width: it would reach exports as 0.
  if (error != std::errc() || end != last || !std::isfinite(value)) return false;
  width = value;
  return true;
}
