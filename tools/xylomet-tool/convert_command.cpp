/*
 * Converts a project to another file whose extension picks either an export line writer or the
 * project writer. RunConvert checks the format, options that don't apply and whether input and
 * output are one file before loading anything, so bad arguments fail without reading the input.
 * ChooseSeries then narrows the series by name, keeping the project's order. The project route
 * erases unchosen series in place before writing. Export formats get the chosen series as const
 * pointers and write their lines through WriteExportFile.
 */
#include "tools/xylomet-tool/convert_command.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>

#include "app/data/project_file.h"
#include "app/export/export_file.h"
#include "tools/xylomet-tool/project_loading.h"
#include "tools/xylomet-tool/tool_output.h"

namespace {

using LineWriter = void (*)(QStringList&, ExportSeriesList, const ExportOptions&);

// Maps a lower-case extension to its line writer and is built once, on first use. A .xylm output
// is handled apart and is not in this map, so RunConvert checks both.
const std::map<QString, LineWriter>& ExportFormats() {
  static const std::map<QString, LineWriter> formats = {
      {"fh", WriteHeidelbergLines}, {"rwl", WriteTucsonLines}, {"txt", WriteAsciiLines}};
  return formats;
}

const QString kProjectExtension = QStringLiteral("xylm");

// The chosen series in the project's order, names matched without regard to case as the
// program matches them; or an error naming a series that is not there and those that are.
std::optional<std::vector<TMeasurementObject*>> ChooseSeries(const TProject& project,
                                                             const QStringList& names,
                                                             QString& error) {
  // An empty name list keeps every series. Otherwise a series is kept when its name matches any
  // given name, ignoring case, so a name repeated in the list still adds each series once.
  std::vector<TMeasurementObject*> chosen;
  for (const auto& series : project.MOS)
    if (names.isEmpty() || names.contains(series->Name, Qt::CaseInsensitive))
      chosen.push_back(series.get());
  // A second pass checks that each requested name matches some series. The first missing name
  // stops with an error listing all existing names, e.g. no series named "X"; the project has "A",
  // "B".
  for (const QString& name : names) {
    const bool found = std::any_of(project.MOS.begin(), project.MOS.end(), [&](const auto& s) {
      return s->Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found) continue;
    QStringList existing;
    for (const auto& series : project.MOS) existing << QStringLiteral("\"%1\"").arg(series->Name);
    error = QStringLiteral("no series named \"%1\"; %2")
                .arg(name, existing.isEmpty()
                               ? QStringLiteral("the project has no series")
                               : QStringLiteral("the project has ") + existing.join(QStringLiteral(", ")));
    return std::nullopt;
  }
  return chosen;
}

// The same file under two names (also through a link): writing the output would replace the
// input while it is still the source.
bool SameFile(const QString& a, const QString& b) {
  // Both paths must exist: if either stat fails the files count as different, so an output that
  // doesn't exist yet passes.
  struct stat x{};
  struct stat y{};
  return ::stat(QFile::encodeName(a).constData(), &x) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

int SaveProject(TProject& project, const std::vector<TMeasurementObject*>& chosen,
                const ToolArguments& arguments) {
  // A set, not a search of the list per series: 80,000 series took seconds.
  const std::unordered_set<const TMeasurementObject*> keep(chosen.begin(), chosen.end());
  // Erases the unchosen series from the caller's project itself, not from a copy.
  std::erase_if(project.MOS, [&](const auto& s) { return !keep.contains(s.get()); });
  NoProgress progress;
  ProjectWriteOptions options;
  options.SaveImages = !arguments.NoImages;
  // The user's separator, as the program writes it.
  const QString point = QLocale::system().decimalPoint();
  // Falls back to '.' when the locale's decimal point is not a single character.
  options.DecimalSeparator = point.size() == 1 ? point[0] : QChar(u'.');
  const auto result = WriteProjectFile(project, arguments.Output, options, progress);
  // Returns 0 on success, otherwise whatever Fail returns after reporting the writer's error.
  return result.Ok ? 0 : Fail(arguments.Output, result.Error);
}

}  // namespace

int RunConvert(const ToolArguments& arguments) {
  // The suffix is lower-cased, so OUT.RWL picks the rwl writer. A name without a dot yields an
  // empty suffix, which is reported as "no extension".
  const QString extension = QFileInfo(arguments.Output).suffix().toLower();
  const auto format = ExportFormats().find(extension);
  if (format == ExportFormats().end() && extension != kProjectExtension)
    return Fail(arguments.Output,
                QStringLiteral("unknown output format \"%1\" (use .fh, .rwl, .txt or .xylm)")
                    .arg(extension.isEmpty() ? QStringLiteral("no extension") : extension));
  if (const QString error = OptionsNotApplying(arguments, extension); !error.isEmpty())
    return Fail(QString(), error);
  // Checked before loading, so the input is not read when writing would replace it.
  if (SameFile(arguments.Input, arguments.Output))
    return Fail(arguments.Output, QStringLiteral("is the input file itself; convert to another file"));

  const auto project = LoadProjectForTool(arguments.Input);
  // LoadProjectForTool reports its own problem, so only the status is returned here.
  if (!project) return 1;
  QString error;
  const auto chosen = ChooseSeries(*project, arguments.Series, error);
  if (!chosen) return Fail(arguments.Input, error);

  // A project output writes the reduced project and never reaches the export writers.
  if (extension == kProjectExtension) return SaveProject(*project, *chosen, arguments);

  // Here format is a valid map entry, because the only extension missing from the map has already
  // returned. The writers take const series pointers, built from the chosen ones.
  const std::vector<const TMeasurementObject*> series(chosen->begin(), chosen->end());
  QStringList lines;
  format->second(lines, series, arguments.Export);
  const auto result = WriteExportFile(arguments.Output, lines);
  return result.Ok ? 0 : Fail(arguments.Output, result.Error);
}
