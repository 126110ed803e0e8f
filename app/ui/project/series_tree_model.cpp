/*
 * Presents open projects as top-level rows with their series as child rows. rows_ caches only
 * pointers to the records, and every cell is read from them when shown. rows_ is a snapshot of
 * state_.OpenProjects and each project's MOS, so Fill must run again after projects or series are
 * added, removed or reordered; RefreshAll only repaints. An index's internalId tells the two row
 * kinds apart and lets parent() find a series' project without a search. Name and species edits go
 * through setData, which marks the project changed and refreshes its row.
 */
#include "series_tree_model.h"

#include <QFont>
#include <QIcon>
#include <array>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "path_elide.h"
#include "project_images.h"
#include "record_changes.h"
#include "tree_roles.h"

namespace {

// Header texts in Column order. The image column has an empty header.
constexpr std::array<const char*, TSeriesTreeModel::ColCount> kHeaders = {"", "Series", "Rings",
                                                                          "Species", "Pith"};

QFont RowFont(bool bold) {
  QFont font;
  font.setBold(bold);
  return font;
}

// One image answers two roles: the index number for ImageIndexRole and the painted icon for
// DecorationRole.
QVariant ImageAnswer(int image, int role) {
  if (role == ImageIndexRole) return image;
  if (role == Qt::DecorationRole) return ProjectImageIcon(image);
  return {};
}

}  // namespace

TSeriesTreeModel::TSeriesTreeModel(const TProjectState& state, QObject* parent)
    : QAbstractItemModel(parent), state_(state) {}

void TSeriesTreeModel::Fill() {
  // A full reset is used because both the project rows and their series lists may have changed.
  beginResetModel();
  rows_.clear();
  rows_.reserve(state_.OpenProjects.size());
  for (const auto& project : state_.OpenProjects) {
    ProjectRow row{project.get(), {}};
    row.series.reserve(project->MOS.size());
    for (const auto& series : project->MOS) row.series.push_back(series.get());
    rows_.push_back(std::move(row));
  }
  endResetModel();
}

void TSeriesTreeModel::RefreshAll() {
  // Two ranges per project: the project row, then all its series rows if it has any.
  for (int p = 0; p < static_cast<int>(rows_.size()); ++p) {
    const QModelIndex projectIndex = index(p, 0);
    emit dataChanged(projectIndex, index(p, ColCount - 1));
    const int children = rowCount(projectIndex);
    if (children > 0)
      emit dataChanged(index(0, 0, projectIndex), index(children - 1, ColCount - 1, projectIndex));
  }
}

TProject* TSeriesTreeModel::ProjectAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() != kProjectRowId) return nullptr;
  return rows_[static_cast<std::size_t>(index.row())].project;
}

TMeasurementObject* TSeriesTreeModel::SeriesAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kProjectRowId) return nullptr;
  // internalId - 1 is the parent project's position in rows_. For example, id 3 means rows_[2].
  const auto& row = rows_[static_cast<std::size_t>(index.internalId() - 1)];
  return row.series[static_cast<std::size_t>(index.row())];
}

TProject* TSeriesTreeModel::OwningProject(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  if (index.internalId() == kProjectRowId) return ProjectAt(index);
  return rows_[static_cast<std::size_t>(index.internalId() - 1)].project;
}

QModelIndex TSeriesTreeModel::IndexOfProject(const TProject* project, int column) const {
  for (std::size_t p = 0; p < rows_.size(); ++p)
    if (rows_[p].project == project) return createIndex(static_cast<int>(p), column, kProjectRowId);
  return {};
}

QModelIndex TSeriesTreeModel::IndexOfSeries(const TMeasurementObject* series, int column) const {
  if (series == nullptr) return {};
  for (std::size_t p = 0; p < rows_.size(); ++p) {
    const auto& children = rows_[p].series;
    for (std::size_t s = 0; s < children.size(); ++s)
      if (children[s] == series) return createIndex(static_cast<int>(s), column, p + 1);
  }
  return {};
}

QModelIndex TSeriesTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= ColCount) return {};
  if (!parent.isValid()) {
    if (row >= static_cast<int>(rows_.size())) return {};
    return createIndex(row, column, kProjectRowId);
  }
  // Only project rows have children. A series parent yields an invalid index.
  if (parent.internalId() != kProjectRowId) return {};  // series rows have no children
  const auto& children = rows_[static_cast<std::size_t>(parent.row())].series;
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex TSeriesTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kProjectRowId) return {};
  // A series row's parent is always column 0 of its project row, the column index() accepts as a
  // parent.
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kProjectRowId);
}

int TSeriesTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(rows_.size());
  // Only column 0 reports children, so each project shows a single expander.
  if (parent.column() != 0) return 0;
  if (parent.internalId() != kProjectRowId) return 0;
  return static_cast<int>(rows_[static_cast<std::size_t>(parent.row())].series.size());
}

int TSeriesTreeModel::columnCount(const QModelIndex&) const { return ColCount; }

QVariant TSeriesTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (const TProject* project = ProjectAt(index)) return ProjectData(*project, index.column(), role);
  if (const TMeasurementObject* series = SeriesAt(index))
    return SeriesData(*series, index.column(), role);
  return {};
}

QVariant TSeriesTreeModel::ProjectData(const TProject& project, int column, int role) const {
  // The current project is drawn bold. FontRole is answered the same way for every column of the
  // row.
  if (role == Qt::FontRole) return RowFont(&project == state_.CurrentProject);
  switch (column) {
    case ColImage:
      return ImageAnswer(kImageProject, role);
    case ColSeries:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return project.Changed ? project.Filename + QStringLiteral(" [not saved]")
                               : project.Filename;
      // ElidablePrefixRole gives the folder length so only the folder is shortened when the column
      // is narrow. For example, "C:/data/a.prj" gives 8.
      if (role == ElidablePrefixRole) return FolderLength(project.Filename);
      return {};
    default:
      return {};
  }
}

QVariant TSeriesTreeModel::SeriesData(const TMeasurementObject& series, int column,
                                      int role) const {
  if (role == Qt::FontRole) return RowFont(&series == state_.CurrentSeries);
  switch (column) {
    case ColSeries:
      if (role == Qt::DisplayRole || role == Qt::EditRole) return series.Name;
      // Other roles of the series column give the picture of the series' kind: early/latewood when
      // Density is set, ring width otherwise.
      return ImageAnswer(series.Density ? kImageEarlyLateSeries : kImageRingWidthSeries, role);
    case ColRings:
      if (role == Qt::DisplayRole) return QString::number(series.Measurements.size());
      return {};
    case ColSpecies:
      // Six blanks keep an empty cell clickable for the species editor.
      if (role == Qt::DisplayRole)
        return series.Species.isEmpty() ? QStringLiteral("      ") : series.Species;
      if (role == Qt::EditRole) return series.Species;
      return {};
    case ColPith:
      // Mark set shows the pith picture. Otherwise the marker shows that the pith was not reached.
      return ImageAnswer(series.Mark ? kImagePith : kImageRemarkOrNoPith, role);
    default:
      return {};
  }
}

bool TSeriesTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TMeasurementObject* series = SeriesAt(index);
  if (role != Qt::EditRole || series == nullptr) return false;
  // Renaming is free here: the duplicate test belongs to creating a series only.
  QString* field = nullptr;
  switch (index.column()) {
    case ColSeries:
      field = &series->Name;
      break;
    case ColSpecies:
      field = &series->Species;
      break;
    default:
      return false;
  }
  const QString text = value.toString();
  // Unchanged text counts as success without marking the project changed or emitting a signal.
  if (*field == text) return true;
  *field = text;
  MarkSeriesChanged(state_, series);
  emit dataChanged(index, index);
  // The project row is refreshed too, because its label gains the " [not saved]" mark.
  const QModelIndex project = parent(index);  // its " [not saved]" mark
  emit dataChanged(project, project.siblingAtColumn(ColCount - 1));
  return true;
}

Qt::ItemFlags TSeriesTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (SeriesAt(index) != nullptr) {
    result |= Qt::ItemNeverHasChildren;
    // Only the name and species cells of series rows open an editor, and only these two reach
    // setData.
    if (index.column() == ColSeries || index.column() == ColSpecies) result |= Qt::ItemIsEditable;
  }
  return result;
}

QVariant TSeriesTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= ColCount)
    return {};
  return QString::fromLatin1(kHeaders[static_cast<std::size_t>(section)]);
}
