#pragma once
// A project's label in the series tree is its full path: when the column is too narrow, the
// folder gives way (shortened in its middle) and the file name with its " [not saved]" mark
// stays whole.
#include <QString>

class QFontMetrics;

// `text` is `folderLength` characters of folder followed by the part that must stay whole.
QString ElideFolder(const QString& text, int folderLength, const QFontMetrics& metrics, int width);

// Characters of the folder part of a path, its last separator included; 0 without a folder.
int FolderLength(const QString& path);
