#include "app/export/ansi_codepage.h"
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
  const qsizetype columns = kIdentifierLength - number.size();
  if (columns <= 0) return number;
  // Columns are counted as the file holds them: a character in the code page's bytes (one in
  // Windows-1252, "?" for one it lacks), never in UTF-16 units.
  QString identifier;
  qsizetype used = 0;
  const QString line = SingleLine(prefix);
  for (qsizetype i = 0; i < line.size();) {
    const qsizetype units = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    const QString character = line.mid(i, units);
    const qsizetype width = ToAnsiCodePage(character).size();
    if (used + width > columns) break;
    identifier += character;
    used += width;
    i += units;
  }
  return identifier + QString(columns - used, u'0') + number;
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
