/*
 * Reads Tucson and Heidelberg files for the tool and reports problems through Fail under the file
 * name as the user typed it. ReadExchangeForTool checks the path, reads the file and prints either
 * the error or each warning with its line number. LoadExchangeFileForTool turns the series it read
 * into a project without pictures.
 */
#include "tools/xylomet-tool/exchange_loading.h"

#include <QFileInfo>

#include "app/dating/exchange_file.h"
#include "app/dating/records/dating_records.h"
#include "tools/xylomet-tool/tool_output.h"

bool IsExchangeFile(const QString& fileName) {
  return ExchangeFormatOf(fileName.toStdString()) != ExchangeFormat::None;
}

std::optional<ExchangeReadResult> ReadExchangeForTool(const QString& fileName) {
  // Tells a missing path apart from a directory or other non-file before any reading.
  if (!QFileInfo(fileName).isFile()) {
    Fail(fileName, QFileInfo::exists(fileName) ? QStringLiteral("not a file")
                                               : QStringLiteral("no such file"));
    return std::nullopt;
  }
  ExchangeReadResult result = ReadExchangeFile(QFile::encodeName(fileName).toStdString());
  // The readers name the file as they were given it; print it as the user typed it.
  const auto print = [&](const ExchangeIssue& issue, const QString& prefix) {
    const QString place = issue.Line > 0 ? QStringLiteral("%1:%2").arg(fileName).arg(issue.Line)
                                         : fileName;
    Fail(place, prefix + QString::fromStdString(issue.Reason));
  };
  if (!result.Ok()) {
    print(*result.Error, QString());
    return std::nullopt;
  }
  for (const ExchangeIssue& warning : result.Warnings) print(warning, QStringLiteral("warning: "));
  return result;
}

std::unique_ptr<TProject> LoadExchangeFileForTool(const QString& fileName) {
  const auto read = ReadExchangeForTool(fileName);
  if (!read) return nullptr;
  auto project = std::make_unique<TProject>();
  project->Filename = QFileInfo(fileName).absoluteFilePath();
  for (const RingSeries& series : read->Series) project->AddSeries(RecordOf(series));
  return project;
}
