/*
 * Crossdates series of one file against a reference taken from another file, or from the same
 * file, and prints the best positions as text or JSON. Parse turns the arguments after the command
 * into CrossdateArguments. LoadSeries reads both files as RingSeries and reuses the loaded series
 * when both paths resolve to one file. For each chosen series the reference is one named series or
 * the mean of the reference series, leaving the series itself out when the files are the same.
 * AllPositions and BestPositions pick the top positions, which PositionJson or PositionsText
 * format, and all output is printed once at the end.
 */
#include "tools/xylomet-tool/crossdate_command.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

#include "app/dating/dating_format.h"
#include "app/dating/dating_statistics.h"
#include "app/dating/mean_series.h"
#include "app/dating/records/dating_records.h"
#include "tools/xylomet-tool/exchange_loading.h"
#include "tools/xylomet-tool/project_loading.h"
#include "tools/xylomet-tool/tool_output.h"

// Printed to stdout for --help and to stderr after a parse error.
const char kCrossdateUsage[] =
    "Usage:\n"
    "  xylomet-tool crossdate FILE REFERENCE [options]\n"
    "\n"
    "FILE and REFERENCE are .xylm, .rwl or .fh files. Each chosen series of FILE is compared at\n"
    "every position with the reference: one series of REFERENCE, or the mean of all its series\n"
    "(without the series itself when both files are the same). GLK is in percent with its\n"
    "significance (* 95 %, ** 99 %, *** 99.9 %); the t-values of identical rings are infinite:\n"
    "\"inf\" in the text, null in JSON.\n"
    "\n"
    "options:\n"
    "  --series NAME             date only the named series (repeatable; default all)\n"
    "  --reference-series NAME   use this series of REFERENCE instead of the mean\n"
    "  --min-overlap N           fewest rings in common, 3 or more (default 30)\n"
    "  --top K                   positions listed per series, 1 or more (default 5)\n"
    "  --json                    print JSON\n";

namespace {

// Crossdate options as parsed. MinOverlap and Top keep their defaults unless a valid value
// replaces them.
struct CrossdateArguments {
  QString File;
  QString Reference;
  QStringList Series;
  QString ReferenceSeries;
  int MinOverlap = kDefaultMinOverlap;
  int Top = 5;
  bool Json = false;
  bool Help = false;
};

// Any argument not starting with -- is positional, and exactly two are required. --help returns at
// once and ignores what follows, even when the positionals are missing. Value options accept
// --opt=value or --opt value; e.g. --top=3 splits at the '=' into option --top and value 3.
std::optional<CrossdateArguments> Parse(const QStringList& arguments, QString& error) {
  CrossdateArguments parsed;
  QStringList positional;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    QString option = arguments[i];
    if (!option.startsWith(QStringLiteral("--"))) {
      positional << option;
      continue;
    }
    if (option == QStringLiteral("--help")) {
      parsed.Help = true;
      return parsed;
    }
    if (option == QStringLiteral("--json")) {
      parsed.Json = true;
      continue;
    }
    QString value;
    bool inlineValue = false;
    // indexOf returns -1 when there is no '='. Since the option starts with "--", a found '=' is
    // never at index 0.
    if (const qsizetype eq = option.indexOf(u'='); eq > 0) {
      value = option.mid(eq + 1);
      option.truncate(eq);
      inlineValue = true;
    }
    static const QStringList kValueOptions = {QStringLiteral("--series"),
                                              QStringLiteral("--reference-series"),
                                              QStringLiteral("--min-overlap"),
                                              QStringLiteral("--top")};
    // Checked after splitting, so --json=1 or --help=x is reported as unknown.
    if (!kValueOptions.contains(option)) {
      error = QStringLiteral("unknown option %1").arg(option);
      return std::nullopt;
    }
    // Without an inline value the next argument is taken even if it starts with --, so --series
    // --json names a series called --json.
    if (!inlineValue && i + 1 < arguments.size()) {
      value = arguments[++i];
    } else if (!inlineValue) {
      error = QStringLiteral("%1 needs a value").arg(option);
      return std::nullopt;
    }
    // Sets error instead of returning, so the single check after the dispatch catches it. E.g.
    // --min-overlap 2 fails as below 3, and the target keeps its default.
    const auto number = [&](int low, int& target) {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (ok && n >= low) target = n;
      else error = QStringLiteral("%1 must be a whole number of at least %2, not \"%3\"")
                       .arg(option).arg(low).arg(value);
    };
    if (option == QStringLiteral("--series")) parsed.Series << value;
    else if (option == QStringLiteral("--reference-series")) parsed.ReferenceSeries = value;
    else if (option == QStringLiteral("--min-overlap")) number(3, parsed.MinOverlap);
    else number(1, parsed.Top);
    if (!error.isEmpty()) return std::nullopt;
  }
  if (positional.size() != 2) {
    error = QStringLiteral("crossdate needs FILE and REFERENCE");
    return std::nullopt;
  }
  // FILE is the first positional argument and REFERENCE the second, wherever options appear
  // between them.
  parsed.File = positional[0];
  parsed.Reference = positional[1];
  return parsed;
}

// The series of a project or exchange file as dating series (exchange files keep their years).
std::optional<std::vector<RingSeries>> LoadSeries(const QString& fileName) {
  std::vector<RingSeries> series;
  // Exchange files keep their own series with years. A project's series go through RingSeriesOf.
  // Either loader reports its own failure.
  if (IsExchangeFile(fileName)) {
    auto read = ReadExchangeForTool(fileName);
    if (!read) return std::nullopt;
    return std::move(read->Series);
  }
  const auto project = LoadProjectForTool(fileName);
  if (!project) return std::nullopt;
  for (const auto& s : project->MOS) series.push_back(RingSeriesOf(*s));
  return series;
}

// Returns the first series whose name matches, ignoring case, so later series with the same name
// are never found.
std::optional<size_t> FindSeries(const std::vector<RingSeries>& series, const QString& name) {
  for (size_t i = 0; i < series.size(); ++i)
    if (QString::fromStdString(series[i].Name).compare(name, Qt::CaseInsensitive) == 0) return i;
  return std::nullopt;
}

// Leaves a series out by index. With leaveOut empty, i != nullopt holds for every i, so all series
// go into the mean.
RingSeries MeanWithout(const std::vector<RingSeries>& series, std::optional<size_t> leaveOut) {
  std::vector<RingSeries> others;
  for (size_t i = 0; i < series.size(); ++i)
    if (i != leaveOut) others.push_back(series[i]);
  return MeanSeries(others, "mean");
}

// JSON has no infinity or NaN, so non-finite values become null, which is the null the usage text
// promises for identical rings.
QJsonValue Number(double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue(); }

QJsonObject PositionJson(const PositionStats& p, const RingSeries& reference, int rings) {
  QJsonObject o{{"offset", p.Offset},
                {"overlap", p.Overlap},
                {"tBP", Number(p.TBP)},
                {"tHo", Number(p.THo)},
                {"glk", p.Glk},
                {"glkZ", p.GlkZ},
                {"glkSignificance", GlkStars(p.GlkSignificance)},
                {"r", p.R}};
  // Years are given only when the reference is dated: with FirstYear 1700, offset 25 and 80 rings,
  // the series spans 1725 to 1804.
  if (reference.FirstYear) {
    o.insert("firstYear", *reference.FirstYear + p.Offset);
    o.insert("lastYear", *reference.FirstYear + p.Offset + rings - 1);
  }
  return o;
}

// The header pads each label to its column width and adds a years label only for a dated
// reference, so that the rows below line up under it.
QString PositionsText(const std::vector<PositionStats>& best, const RingSeries& reference,
                      int rings) {
  const bool dated = reference.FirstYear.has_value();
  QString text = QStringLiteral("  %1%2 %3 %4 %5 %6     %7 %8\n")
                     .arg(QStringLiteral("offset"), 7)
                     .arg(dated ? QStringLiteral("        years") : QString())
                     .arg(QStringLiteral("overlap"), 7)
                     .arg(QStringLiteral("tBP"), 6)
                     .arg(QStringLiteral("tHo"), 6)
                     .arg(QStringLiteral("GLK%"), 6)
                     .arg(QStringLiteral("z"), 5)
                     .arg(QStringLiteral("r"), 6);
  for (const PositionStats& p : best) {
    QString years;
    // The year range goes right-aligned in 12 columns after a space, matching the header's padded
    // years label.
    if (dated)
      years = QStringLiteral(" %1").arg(QStringLiteral("%1-%2")
                                             .arg(*reference.FirstYear + p.Offset)
                                             .arg(*reference.FirstYear + p.Offset + rings - 1),
                                         12);
    text += QStringLiteral("  %1%2 %3 %4 %5 %6 %7 %8 %9\n")
                .arg(p.Offset, 7)
                .arg(years)
                .arg(p.Overlap, 7)
                .arg(QString::fromStdString(FormatT(p.TBP)), 6)
                .arg(QString::fromStdString(FormatT(p.THo)), 6)
                .arg(QString::fromStdString(FormatGlk(p.Glk)), 6)
                .arg(QString::fromLatin1(GlkStars(p.GlkSignificance)), -3)
                .arg(QString::fromStdString(FormatZ(p.GlkZ)), 5)
                .arg(QString::fromStdString(FormatR(p.R)), 6);
  }
  return text;
}

// Files count as one when their canonical paths match, which resolves links. FILE has already
// loaded when this is asked, so a missing REFERENCE gives an empty path and counts as different.
bool SameFile(const QString& a, const QString& b) {
  return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

}  // namespace

int RunCrossdate(const QStringList& arguments) {
  QString error;
  const auto parsed = Parse(arguments, error);
  if (!parsed) {
    // A parse error prints the message and then the usage to stderr, with status 1.
    Fail(QString(), error);
    std::fputs(kCrossdateUsage, stderr);
    return 1;
  }
  if (parsed->Help) {
    std::fputs(kCrossdateUsage, stdout);
    return 0;
  }
  const auto own = LoadSeries(parsed->File);
  if (!own) return 1;
  const bool same = SameFile(parsed->File, parsed->Reference);
  // When the files are the same, the series already loaded are reused instead of reading the file
  // again.
  const auto loadedReferences = same ? own : LoadSeries(parsed->Reference);
  if (!loadedReferences) return 1;
  const std::vector<RingSeries>& references = *loadedReferences;

  std::vector<size_t> chosen;
  // Named series are dated in the order given, so a repeated --series dates that series twice.
  for (const QString& name : parsed->Series) {
    const auto index = FindSeries(*own, name);
    if (!index) return Fail(parsed->File, QStringLiteral("no series \"%1\"").arg(name));
    chosen.push_back(*index);
  }
  if (parsed->Series.isEmpty())
    for (size_t i = 0; i < own->size(); ++i) chosen.push_back(i);

  std::optional<size_t> fixedReference;
  // A named reference series wins. Otherwise a mean needs at least one series, or two when the
  // file is its own reference, since each series is left out of its own mean.
  if (!parsed->ReferenceSeries.isEmpty()) {
    fixedReference = FindSeries(references, parsed->ReferenceSeries);
    if (!fixedReference)
      return Fail(parsed->Reference,
                  QStringLiteral("no series \"%1\"").arg(parsed->ReferenceSeries));
  } else if (references.empty() || (same && references.size() < 2)) {
    return Fail(parsed->Reference, QStringLiteral("no series to build a reference from"));
  } else if (!same && references.size() == 1) {
    fixedReference = 0;  // the mean of one series is that series
  }
  // The name shown for the reference is the fixed series' own name, or a description of which mean
  // is used.
  const QString referenceName =
      fixedReference ? QString::fromStdString(references[*fixedReference].Name)
                     : (same ? QStringLiteral("the mean of the other series")
                             : QStringLiteral("the mean of all series"));

  QJsonArray jsonSeries;
  QString text;
  for (const size_t index : chosen) {
    const RingSeries& series = (*own)[index];
    // The mean is built again for every series. In the same-file case the left-out series changes
    // each time, e.g. with series A, B and C, A is dated against the mean of B and C.
    const RingSeries reference = fixedReference
                                     ? references[*fixedReference]
                                     : MeanWithout(references, same ? std::optional(index)
                                                                    : std::nullopt);
    const int rings = static_cast<int>(series.Widths.size());
    // Both width series become dating profiles, every position with at least MinOverlap rings in
    // common is computed, and only the Top best are kept.
    const auto best = BestPositions(AllPositions(MakeDatingProfile(series.Widths),
                                                 MakeDatingProfile(reference.Widths),
                                                 parsed->MinOverlap),
                                    parsed->Top);
    const QString name = QString::fromStdString(series.Name);
    if (parsed->Json) {
      QJsonArray positions;
      for (const PositionStats& p : best) positions.append(PositionJson(p, reference, rings));
      jsonSeries.append(QJsonObject{{"name", name},
                                    {"rings", rings},
                                    {"reference", referenceName},
                                    {"referenceRings", static_cast<int>(reference.Widths.size())},
                                    {"positions", positions}});
      // In JSON mode no text is built; the series object is the only output for it.
      continue;
    }
    text += QStringLiteral("Series \"%1\" (%2 rings) against %3 (%4 rings):\n")
                .arg(name)
                .arg(rings)
                .arg(fixedReference ? QStringLiteral("\"%1\"").arg(referenceName) : referenceName)
                .arg(reference.Widths.size());
    // With no position reaching the overlap, a one-line note replaces the table.
    text += best.empty() ? QStringLiteral("  no position with %1 rings in common\n")
                               .arg(parsed->MinOverlap)
                         : PositionsText(best, reference, rings);
  }
  // The JSON root repeats the inputs and the overlap used, so the output is read without the
  // command line.
  if (parsed->Json) {
    const QJsonObject root{{"file", parsed->File},
                           {"reference", parsed->Reference},
                           {"minOverlap", parsed->MinOverlap},
                           {"series", jsonSeries}};
    PrintOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
  } else {
    PrintOut(text);
  }
  return 0;
}
