/*
 * Shows a project's measurement objects as a flat three-column table with a checkbox in the first
 * column. Fill borrows raw pointers from the project and keeps one tick flag per row in ticked_,
 * which stays the same length as series_. Cell texts are read from the objects each time data is
 * called.
 */
#include "app/ui/export/export_series_model.h"

#include "app/data/records.h"
#include "app/ui/project/project_images.h"

void TExportSeriesModel::Fill(const TProject* project) {
  // The reset brackets the swap so attached views drop their old rows and indexes.
  beginResetModel();
  series_.clear();
  if (project)
    for (const auto& s : project->MOS) series_.push_back(s.get());
  // Every row starts ticked, even after refilling the same project.
  ticked_.assign(series_.size(), true);
  endResetModel();
}

std::vector<const TMeasurementObject*> TExportSeriesModel::Ticked() const {
  std::vector<const TMeasurementObject*> ticked;
  for (std::size_t i = 0; i < series_.size(); ++i)
    if (ticked_[i]) ticked.push_back(series_[i]);
  return ticked;
}

QModelIndex TExportSeriesModel::IndexOf(const TMeasurementObject* series) const {
  for (std::size_t i = 0; i < series_.size(); ++i)
    if (series_[i] == series) return index(static_cast<int>(i), ColSeries);
  return {};
}

QModelIndex TExportSeriesModel::index(int row, int column, const QModelIndex& parent) const {
  // No item has children: any valid parent, or a row or column out of range, gives an invalid
  // index.
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColCount)
    return {};
  return createIndex(row, column);
}

QModelIndex TExportSeriesModel::parent(const QModelIndex&) const { return {}; }

int TExportSeriesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(series_.size());
}

int TExportSeriesModel::columnCount(const QModelIndex&) const { return ColCount; }

QVariant TExportSeriesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const TMeasurementObject& s = *series_[row];
  if (index.column() == ColSeries) {
    // Only the series column carries the checkbox and the kind icon; an object with Density set
    // gets the early/late icon.
    if (role == Qt::CheckStateRole) return ticked_[row] ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole)
      return ProjectImageIcon(s.Density ? kImageEarlyLateSeries : kImageRingWidthSeries);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case ColSeries: return s.Name;
    // The count goes in as qulonglong, a type QVariant holds directly.
    case ColRings: return static_cast<qulonglong>(s.Measurements.size());
    case ColSpecies: return s.Species;
    default: return {};
  }
}

bool TExportSeriesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != ColSeries || role != Qt::CheckStateRole) return false;
  // Accepts the state as a CheckState or as its int, so 2 ticks the row and 0 or 1 untick it.
  ticked_[static_cast<std::size_t>(index.row())] =
      value.value<Qt::CheckState>() == Qt::Checked || value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TExportSeriesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == ColSeries) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TExportSeriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[] = {"Series", "Rings", "Species"};
  // The header texts follow the Column order; any other section gets an empty variant.
  return section >= 0 && section < ColCount ? QVariant(QString::fromLatin1(kHeaders[section]))
                                            : QVariant();
}
