/*
 * Turns writer lines into editor text and back: {"a", ""} becomes "a\n\n" and splits back into the
 * same two lines.
 */
#include "app/ui/export/preview_text.h"

QString PreviewText(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + u'\n';
  return text;
}

QStringList PreviewLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(u'\n');
  if (text.endsWith(u'\n')) lines.removeLast();
  return lines;
}
