#pragma once
// The export previews hold the writers' lines as editable text. Every line is followed by a
// line break, as in the file, so an empty line at the end or an empty list survives the trip
// through the editor unchanged.
#include <QString>
#include <QStringList>

QString PreviewText(const QStringList& lines);
// The lines of an edited preview; a missing break after the last line is no loss.
QStringList PreviewLines(const QString& text);
