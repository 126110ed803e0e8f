#pragma once
// Saves export lines as a file: ANSI code page text, CR LF after every line, the last included.
// Written atomically: a failed save leaves no file and never damages the one that was there.
#include <QString>
#include <QStringList>

struct ExportFileResult {
  bool Ok = false;
  QString Error;  // the message to show when !Ok
};

ExportFileResult WriteExportFile(const QString& fileName, const QStringList& lines);
