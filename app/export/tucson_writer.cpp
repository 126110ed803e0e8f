#include "app/export/export_formats.h"
#include "app/export/export_text.h"

namespace {
constexpr int kIdentifierLength = 6;
constexpr size_t kValuesPerLine = 10;
constexpr int kColumn = 6;
constexpr long long kEndMarker = 999;
}  // namespace

QString TucsonIdentifier(const QString& prefix, long long seriesNumber) {
  const QString number = QString::number(seriesNumber);
  const qsizetype prefixLength = kIdentifierLength - number.size();
  if (prefixLength <= 0) return number;
  return SingleLine(prefix).left(prefixLength).leftJustified(prefixLength, u'0') + number;
}

void WriteTucsonLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options) {
  lines.clear();
  long long number = 0;
  for (const TMeasurementObject* s : series) {
    ++number;
    const auto& rings = s->Measurements;
    if (rings.empty()) continue;
    const QString identifier = TucsonIdentifier(options.IdentifierPrefix, number) + u' ';
    const size_t n = rings.size();
    // The end marker takes the position after the last value, on a line of its own when the
    // last value closes a line.
    for (size_t first = 0; first <= n; first += kValuesPerLine) {
      QString line = identifier + u' ' + QString::number(first).rightJustified(4, u'0');
      for (size_t i = first; i < n && i < first + kValuesPerLine; ++i)
        line += RightAligned(ExportRingValue(*rings[i], s->Density), kColumn);
      if (first + kValuesPerLine > n) line += RightAligned(kEndMarker, kColumn);
      lines << line;
    }
  }
}
