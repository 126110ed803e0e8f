#pragma once
// Before a file is saved, the export window tells what the chosen format will lose or
// misrepresent for the chosen series, so nobody finds it later in an analysis program: a value
// that a Tucson reader takes for the end marker 999, texts the ANSI code page cannot hold, values
// wider than their column, series a format leaves out, early/latewood pairs reduced to their sum,
// fractions rounded away. The writers' output is not touched.
#include <QString>
#include <QStringList>

#include "app/export/export_formats.h"

enum class ExportFormat { Heidelberg, Tucson, Ascii };

// One sentence per finding, series by series in the given order; empty when nothing is lost.
QStringList ExportLosses(ExportFormat format, ExportSeriesList series, const ExportOptions& options);

// The characters of `text` that the ANSI code page cannot hold (each once, in order).
QString CharactersOutsideCodePage(const QString& text);
