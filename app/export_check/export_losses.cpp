/*
 * Builds the warnings the export window shows before saving, one sentence per kind of loss found.
 * ExportLosses checks the option texts the chosen format writes first. Then, for each series in
 * the given order, CheckSeriesTexts looks for characters outside the ANSI code page and
 * CheckValues looks for values the format rounds, drops or misplaces. Findings about rings are
 * grouped into one sentence per series and finding, with the ring numbers shortened by RingList.
 */
#include "app/export_check/export_losses.h"

#include <cmath>
#include <functional>
#include <vector>

#include "app/export/ansi_codepage.h"

namespace {

constexpr long long kTucsonEndMarker = 999;
constexpr int kTucsonColumn = 6;
constexpr int kHeidelbergColumn = 3;
constexpr int kListedRings = 5;  // ring numbers named per finding; the rest are counted

QString Quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

QString SeriesLabel(const TMeasurementObject& s) {
  return QStringLiteral("Series ") + Quoted(s.Name);
}

// "ring 3", "rings 3, 7 and 9", "rings 1, 2, 3, 4, 5 and 12 more".
QString RingList(const std::vector<int>& rings) {
  // Expects a non-empty list; both callers return before reaching here with none. With 7 rings
  // only five numbers are shown and more is 2, giving "rings 1, 2, 3, 4, 5 and 2 more".
  QStringList shown;
  for (std::size_t i = 0; i < rings.size() && i < static_cast<std::size_t>(kListedRings); ++i)
    shown << QString::number(rings[i]);
  const auto more = static_cast<long long>(rings.size()) - shown.size();
  // Singular or plural is chosen on the full count, so only a single ring gives "ring 3".
  QString text = QString::fromLatin1(rings.size() == 1 ? "ring " : "rings ");
  if (more > 0) return text + shown.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(more);
  if (shown.size() == 1) return text + shown.front();
  // For three rings the first two are joined with commas and the last follows "and".
  const QString last = shown.takeLast();
  return text + shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The 1-based numbers of the rings whose exported value meets the condition.
std::vector<int> RingsWhere(const TMeasurementObject& s,
                            const std::function<bool(const TMeasurement&, long long)>& test) {
  std::vector<int> rings;
  for (std::size_t i = 0; i < s.Measurements.size(); ++i) {
    const TMeasurement& m = *s.Measurements[i];
    // The test gets both the measurement and the value the writers would write, so it can compare
    // the raw and exported widths.
    if (test(m, ExportRingValue(m, s.Density))) rings.push_back(static_cast<int>(i + 1));
  }
  return rings;
}

// Counts the characters of the decimal text, minus sign included: -12345 is six wide, 1234567 is
// seven.
int TextWidth(long long value) { return static_cast<int>(QString::number(value).size()); }

void CheckText(QStringList& out, const QString& where, const QString& text) {
  const QString lost = CharactersOutsideCodePage(text);
  // Nothing is added when every character fits, so an empty text never gives a finding.
  if (lost.isEmpty()) return;
  out << QStringLiteral("%1 holds characters the ANSI code page cannot hold (%2); the file has "
                        "\"?\" in their place.")
             .arg(where, lost);
}

void CheckSeriesTexts(QStringList& out, ExportFormat format, const TMeasurementObject& s) {
  if (format == ExportFormat::Tucson) return;  // Tucson writes identifiers, no texts
  CheckText(out, QStringLiteral("The name of series ") + Quoted(s.Name), s.Name);
  // Only Heidelberg writes species and ring remarks; for ASCII the name is the only text checked.
  if (format != ExportFormat::Heidelberg) return;
  CheckText(out, QStringLiteral("The species of series ") + Quoted(s.Name), s.Species);
  // Rings whose remark loses characters are gathered into one sentence per series rather than one
  // per ring.
  std::vector<int> rings;
  for (std::size_t i = 0; i < s.Measurements.size(); ++i)
    if (!CharactersOutsideCodePage(s.Measurements[i]->Info).isEmpty())
      rings.push_back(static_cast<int>(i + 1));
  if (!rings.empty())
    out << QStringLiteral("%1: the remark of %2 holds characters the ANSI code page cannot hold; "
                          "the file has \"?\" in their place.")
               .arg(SeriesLabel(s), RingList(rings));
}

using RingTest = std::function<bool(const TMeasurement&, long long value)>;

// Adds `sentence` (%1 the series, %2 its rings, %3 the verb for them) when some rings pass.
void ReportRings(QStringList& out, const TMeasurementObject& s, const RingTest& test,
                 const char* verbOne, const char* verbMany, const QString& sentence) {
  const std::vector<int> rings = RingsWhere(s, test);
  if (rings.empty()) return;
  // The verb follows the count: "ring 4 has" but "rings 4 and 9 have".
  out << sentence.arg(SeriesLabel(s), RingList(rings),
                      QString::fromLatin1(rings.size() == 1 ? verbOne : verbMany));
}

RingTest WiderThan(int width) {
  // The test ignores the measurement and compares only the text width of the exported value with
  // the column.
  return [width](const TMeasurement&, long long v) { return TextWidth(v) > width; };
}

void CheckValues(QStringList& out, ExportFormat format, const TMeasurementObject& s,
                 const ExportOptions& options) {
  // Only a non-empty early/latewood series is reported, since an empty one loses nothing.
  if (s.Density && !s.Measurements.empty())
    out << QStringLiteral("%1 holds earlywood and latewood widths; the file keeps only their sum "
                          "for each ring.")
               .arg(SeriesLabel(s));
  ReportRings(out, s,
              [&](const TMeasurement& m, long long value) {
                // The raw width is compared with its rounded value: 123.4 exports as 123 and is
                // reported, 123.0 is not. NaN and infinite widths are left out because they export
                // as 0 without losing a fraction.
                const long double width = s.Density ? m.EW + m.LW : m.RingWidth;
                return std::isfinite(width) && width != static_cast<long double>(value);
              },
              "has", "have",
              QStringLiteral("%1: %2 %3 fractions of 0.01 mm, rounded to whole hundredths in the file."));

  switch (format) {
    case ExportFormat::Tucson:
      // An empty series gets only this sentence; the other Tucson checks have no rings to look at.
      if (s.Measurements.empty()) {
        out << QStringLiteral("%1 has no rings; the Tucson file leaves it out, so the series "
                              "after it are numbered one lower.")
                   .arg(SeriesLabel(s));
        break;
      }
      // Only the exact exported value 999 matches.
      ReportRings(out, s, [](const TMeasurement&, long long v) { return v == kTucsonEndMarker; },
                  "has", "have",
                  QStringLiteral("%1: %2 %3 the value 999, which Tucson readers take for the end "
                                 "of the series; the rings after it are lost to them."));
      ReportRings(out, s, WiderThan(kTucsonColumn), "is", "are",
                  QStringLiteral("%1: %2 %3 wider than the six-character column and shift the "
                                 "rest of the line."));
      break;
    case ExportFormat::Heidelberg:
      ReportRings(out, s, WiderThan(kHeidelbergColumn), "is", "are",
                  QStringLiteral("%1: %2 %3 wider than the three-digit column; readers that read "
                                 "fixed columns misplace the values after it."));
      break;
    case ExportFormat::Ascii:
      // Without a separator, only values that fit the fill length can be told apart.
      if (options.Separator != AsciiSeparator::NullString || options.ValuesPerLine <= 1) break;
      // With a fill length of 0 every value is wider, so every ring is reported. %4 is filled in
      // by plain replacement before ReportRings substitutes its three arguments.
      ReportRings(out, s, WiderThan(options.FillLength), "is", "are",
                  QStringLiteral("%1: with NULLSTRING between the values, %2 %3 longer than the "
                                 "fill length %4; the values run together and cannot be told "
                                 "apart.")
                      .replace(QStringLiteral("%4"), QString::number(options.FillLength)));
      break;
  }
}

}  // namespace

QString CharactersOutsideCodePage(const QString& text) {
  QString lost;
  // Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual
  // Plane is converted and listed as one.
  for (const char32_t point : text.toUcs4()) {
    const QString c = QString::fromUcs4(&point, 1);
    // A literal "?" is skipped because it converts to "?" as well and would look lost; a character
    // already listed is not listed again.
    if (c == QStringLiteral("?") || lost.contains(c)) continue;
    // Each character is converted on its own, so a result of exactly "?" means the code page lacks
    // it.
    if (ToAnsiCodePage(c) == QByteArrayLiteral("?")) lost += c;
  }
  return lost;
}

QStringList ExportLosses(ExportFormat format, ExportSeriesList series, const ExportOptions& options) {
  QStringList out;
  // Location and comment are written only by the Heidelberg writer and the prefix only by Tucson;
  // ASCII has no option texts to check.
  if (format == ExportFormat::Heidelberg) {
    CheckText(out, QStringLiteral("The location"), options.Location);
    CheckText(out, QStringLiteral("The comment"), options.Comment);
  }
  if (format == ExportFormat::Tucson)
    CheckText(out, QStringLiteral("The identifier prefix"), options.IdentifierPrefix);
  for (const TMeasurementObject* s : series) {
    CheckSeriesTexts(out, format, *s);
    CheckValues(out, format, *s, options);
  }
  return out;
}
