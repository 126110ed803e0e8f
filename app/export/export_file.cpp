/*
 * Joins the lines with CR LF after each, converts the text to the ANSI code page and saves it in
 * one call; an empty error text means success.
 */
#include "app/export/export_file.h"

#include "app/data/atomic_file.h"
#include "app/export/ansi_codepage.h"

ExportFileResult WriteExportFile(const QString& fileName, const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  const QString error = WriteWholeFile(fileName, ToAnsiCodePage(text));
  return {error.isEmpty(), error};
}
