#pragma once
// The Heidelberg, Tucson ring-width and ASCII writers: series in, text lines out. They never
// touch the file system; export_file.h saves the lines.
#include <QString>
#include <QStringList>
#include <span>

#include "app/data/records.h"

enum class AsciiSeparator { None, Tab, Space, Comma, NullString };
enum class AsciiFill { Space, Zero };

// The export window's options at the time of writing.
struct ExportOptions {
  QString Location;          // Heidelberg "Location="
  QString Comment;           // Heidelberg "Comment="
  QString IdentifierPrefix;  // Tucson
  int ValuesPerLine = 10;    // ASCII, 1..10
  AsciiSeparator Separator = AsciiSeparator::None;  // ASCII; None writes a space
  int FillLength = 6;        // ASCII, 0..10
  AsciiFill Fill = AsciiFill::Space;
};

using ExportSeriesList = std::span<const TMeasurementObject* const>;

// EW + LW for an early/latewood series, else RingWidth, rounded half to even.
long long ExportRingValue(const TMeasurement& measurement, bool density);

// Each clears lines, then appends the lines of every series in the given order.
void WriteHeidelbergLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options);
void WriteTucsonLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options);
void WriteAsciiLines(QStringList& lines, ExportSeriesList series, const ExportOptions& options);

// The six-character Tucson identifier of the seriesNumber-th series written (1-based).
QString TucsonIdentifier(const QString& prefix, long long seriesNumber);
