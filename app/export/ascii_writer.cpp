/*
 * Turns each series into plain ASCII text: a line with the series name, then its rounded ring
 * values in lines of ValuesPerLine values. Every value is padded to FillLength with the chosen
 * fill character and followed by the separator, so each full line ends with one.
 */
#include <algorithm>

#include "app/export/export_formats.h"
#include "app/export/export_text.h"

namespace {
QString SeparatorText(AsciiSeparator separator) {
  switch (separator) {
    case AsciiSeparator::Tab: return QStringLiteral("\t");
    case AsciiSeparator::Comma: return QStringLiteral(",");
    case AsciiSeparator::NullString: return QString();
    // Space and None both fall through to the single space below.
    case AsciiSeparator::Space:
    case AsciiSeparator::None: break;
  }
  return QStringLiteral(" ");
}
}  // namespace

void WriteAsciiLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options) {
  lines.clear();
  // A ValuesPerLine of zero or below writes one value per line, and then no separator is added at
  // all.
  const int perLine = std::max(1, options.ValuesPerLine);
  const QString separator = perLine > 1 ? SeparatorText(options.Separator) : QString();
  const QChar fill = options.Fill == AsciiFill::Zero ? u'0' : u' ';
  for (const TMeasurementObject* s : series) {
    lines << SingleLine(s->Name);
    QString line;
    int count = 0;
    for (const auto& ring : s->Measurements) {
      QString value = QString::number(ExportRingValue(*ring, s->Density));
      if (options.FillLength > 0) value = value.rightJustified(options.FillLength, fill);
      line += value + separator;
      if (++count == perLine) {
        lines << line;
        line.clear();
        count = 0;
      }
    }
    // The last, partly filled line; a series without rings gets only its name line.
    if (count > 0) lines << line;
  }
}
