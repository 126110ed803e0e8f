/*
 * Writes each series as a Heidelberg block: key=value header lines, then its ring values. Values
 * normally go ten to a line in fixed columns. A group of ten that holds any ring remark is written
 * one ring per line instead, with the remark after ";;".
 */
#include <algorithm>

#include "app/export/export_formats.h"
#include "app/export/export_text.h"

namespace {

// Ring values per data line, and the size of the group checked for remarks.
constexpr int kBlock = 10;
// Readers take Heidelberg data in fixed six-character columns, so every value is right-aligned
// in six characters; a wider value would shift its neighbours.
constexpr int kColumn = 6;

void WriteHeader(QStringList& lines, const TMeasurementObject& series, const ExportOptions& options) {
  lines << QStringLiteral("HEADER:") << QStringLiteral("Keycode=") + SingleLine(series.Name);
  if (!series.Species.isEmpty()) lines << QStringLiteral("Species=") + SingleLine(series.Species);
  if (!options.Location.isEmpty())
    lines << QStringLiteral("Location=") + SingleLine(options.Location);
  if (!options.Comment.isEmpty()) lines << QStringLiteral("Comment=") + SingleLine(options.Comment);
  // A marked series is written as Pith=1; an unmarked one gets no Pith line.
  if (series.Mark) lines << QStringLiteral("Pith=1");
  lines << QStringLiteral("Length=") + QString::number(series.Measurements.size())
        << QStringLiteral("DATA:Tree");
}

void WriteBlocks(QStringList& lines, const TMeasurementObject& series) {
  const auto& rings = series.Measurements;
  const size_t n = rings.size();
  // floor(n / 10) + 1 blocks: a count that is a multiple of ten ends with a block of zeros.
  for (size_t first = 0; first <= n; first += kBlock) {
    const size_t end = std::min(first + kBlock, n);
    // The check covers only the real rings of this group; the group that starts at n is empty, so
    // it is never a remark group.
    const bool remarks = std::any_of(rings.begin() + static_cast<std::ptrdiff_t>(first),
                                     rings.begin() + static_cast<std::ptrdiff_t>(end),
                                     [](const auto& m) { return !m->Info.isEmpty(); });
    if (!remarks) {
      QString line;
      // The line always has ten columns: for 13 rings the second line holds rings 11 to 13
      // followed by seven zeros.
      for (size_t i = first; i < first + kBlock; ++i)
        line += RightAligned(i < n ? ExportRingValue(*rings[i], series.Density) : 0, kColumn);
      lines << line;
      continue;
    }
    // A remark group lists only its real rings, with no zero padding.
    for (size_t i = first; i < end; ++i) {
      QString line = RightAligned(ExportRingValue(*rings[i], series.Density), kColumn);
      if (!rings[i]->Info.isEmpty()) line += QStringLiteral(";;") + SingleLine(rings[i]->Info);
      lines << line;
    }
  }
}

}  // namespace

void WriteHeidelbergLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options) {
  lines.clear();
  for (const TMeasurementObject* s : series) {
    WriteHeader(lines, *s, options);
    WriteBlocks(lines, *s);
  }
}
