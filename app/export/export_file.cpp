#include "app/export/export_file.h"

#include <QDir>
#include <QSaveFile>

#include "app/export/ansi_codepage.h"

ExportFileResult WriteExportFile(const QString& fileName, const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  const QByteArray bytes = ToAnsiCodePage(text);

  QSaveFile file(fileName);
  const QString shown = QDir::toNativeSeparators(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return {false, QStringLiteral("Cannot create file \"%1\". %2").arg(shown, file.errorString())};
  if (file.write(bytes) != bytes.size() || !file.commit())
    return {false, QStringLiteral("Cannot write file \"%1\". %2").arg(shown, file.errorString())};
  return {true, {}};
}
