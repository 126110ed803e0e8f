/*
 * Loads a project for the command-line tool. Exchange files go to their own loader. Anything else
 * must be an existing regular file, which ReadProjectFile reads with the system locale's decimal
 * separator. Each failure is printed through Fail and gives nullptr, but unreadable pictures only
 * print a warning and the project is still returned.
 */
#include "tools/xylomet-tool/project_loading.h"

#include <QFileInfo>
#include <QLocale>

#include "app/data/project_file.h"
#include "tools/xylomet-tool/exchange_loading.h"
#include "tools/xylomet-tool/tool_output.h"

std::unique_ptr<TProject> LoadProjectForTool(const QString& fileName) {
  if (IsExchangeFile(fileName)) return LoadExchangeFileForTool(fileName);
  if (!QFileInfo(fileName).isFile()) {
    Fail(fileName, QFileInfo::exists(fileName) ? QStringLiteral("not a file")
                                               : QStringLiteral("no such file"));
    return nullptr;
  }
  auto project = std::make_unique<TProject>();
  NoProgress progress;
  ProjectReadOptions options;
  // The file was written with the user's decimal separator; read it with the same.
  const QString point = QLocale::system().decimalPoint();
  // A locale separator longer than one character falls back to '.'.
  options.DecimalSeparator = point.size() == 1 ? point[0] : QChar(u'.');
  const ProjectReadResult result = ReadProjectFile(*project, fileName, options, progress);
  if (!result.Ok) {
    Fail(fileName, QStringLiteral("%1: %2").arg(result.Error, result.Detail));
    return nullptr;
  }
  if (result.UnreadablePictures > 0)
    Fail(fileName, QStringLiteral("warning: %1 picture(s) could not be read and are left empty")
                       .arg(result.UnreadablePictures));
  return project;
}
