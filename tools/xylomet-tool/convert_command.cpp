#include "tools/xylomet-tool/convert_command.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <map>

#include "app/data/project_file.h"
#include "app/export/export_file.h"
#include "tools/xylomet-tool/project_loading.h"
#include "tools/xylomet-tool/tool_output.h"

namespace {

using LineWriter = void (*)(QStringList&, ExportSeriesList, const ExportOptions&);

const std::map<QString, LineWriter>& ExportFormats() {
  static const std::map<QString, LineWriter> formats = {
      {"fh", WriteHeidelbergLines}, {"rwl", WriteTucsonLines}, {"txt", WriteAsciiLines}};
  return formats;
}

const QString kProjectExtension = QStringLiteral("xylm");

// The chosen series in the project's order, or an error naming a series that is not there.
std::optional<std::vector<TMeasurementObject*>> ChooseSeries(const TProject& project,
                                                             const QStringList& names,
                                                             QString& error) {
  std::vector<TMeasurementObject*> chosen;
  for (const auto& series : project.MOS)
    if (names.isEmpty() || names.contains(series->Name)) chosen.push_back(series.get());
  for (const QString& name : names) {
    const bool found = std::any_of(project.MOS.begin(), project.MOS.end(),
                                   [&](const auto& s) { return s->Name == name; });
    if (!found) {
      error = QStringLiteral("no series named \"%1\"").arg(name);
      return std::nullopt;
    }
  }
  return chosen;
}

int SaveProject(TProject& project, const std::vector<TMeasurementObject*>& chosen,
                const ToolArguments& arguments) {
  std::erase_if(project.MOS, [&](const auto& s) {
    return std::find(chosen.begin(), chosen.end(), s.get()) == chosen.end();
  });
  NoProgress progress;
  ProjectWriteOptions options;
  options.SaveImages = !arguments.NoImages;
  // The user's separator, as the program writes it.
  const QString point = QLocale::system().decimalPoint();
  options.DecimalSeparator = point.size() == 1 ? point[0] : QChar(u'.');
  const auto result = WriteProjectFile(project, arguments.Output, options, progress);
  return result.Ok ? 0 : Fail(arguments.Output, result.Error);
}

}  // namespace

int RunConvert(const ToolArguments& arguments) {
  const QString extension = QFileInfo(arguments.Output).suffix().toLower();
  const auto format = ExportFormats().find(extension);
  if (format == ExportFormats().end() && extension != kProjectExtension)
    return Fail(arguments.Output,
                QStringLiteral("unknown output format \"%1\" (use .fh, .rwl, .txt or .xylm)")
                    .arg(extension.isEmpty() ? QStringLiteral("no extension") : extension));

  const auto project = LoadProjectForTool(arguments.Input);
  if (!project) return 1;
  QString error;
  const auto chosen = ChooseSeries(*project, arguments.Series, error);
  if (!chosen) return Fail(arguments.Input, error);

  if (extension == kProjectExtension) return SaveProject(*project, *chosen, arguments);

  const std::vector<const TMeasurementObject*> series(chosen->begin(), chosen->end());
  QStringList lines;
  format->second(lines, series, arguments.Export);
  const auto result = WriteExportFile(arguments.Output, lines);
  return result.Ok ? 0 : Fail(arguments.Output, result.Error);
}
