/*
 * Holds the element and attribute names shared by the project file writer and reader, one constant
 * per name, in the letter case the writer emits.
 */
#pragma once
// Element and attribute names of the project file, as written. The reader compares element
// names ignoring case.
#include <QString>

namespace project_xml {
// The reader refuses any document whose upper-cased root name differs from this.
inline const QString kRoot = QStringLiteral("XYLOMET");
inline const QString kProjectData = QStringLiteral("PROJECTDATA");
inline const QString kImage = QStringLiteral("Image");
inline const QString kSeries = QStringLiteral("SERIES");
inline const QString kMeasurement = QStringLiteral("MEASUREMENT");

inline const QString kDescription = QStringLiteral("Description");
inline const QString kSeriesCount = QStringLiteral("SeriesCount");
// The reader sizes its progress bar from this count.
inline const QString kObjectCount = QStringLiteral("ObjectCount");
inline const QString kName = QStringLiteral("Name");
inline const QString kRings = QStringLiteral("Rings");
inline const QString kDensity = QStringLiteral("Density");
inline const QString kSpecies = QStringLiteral("Species");
inline const QString kLocation = QStringLiteral("Location");
inline const QString kSapwood = QStringLiteral("Sapwood");
inline const QString kMark = QStringLiteral("Mark");
inline const QString kInfo = QStringLiteral("Info");
// Ring, earlywood and latewood widths, written by FormatWidth and read back by ParseWidth.
inline const QString kRingWidth = QStringLiteral("RW");
inline const QString kEarlywood = QStringLiteral("EW");
inline const QString kLatewood = QStringLiteral("LW");
}  // namespace project_xml
