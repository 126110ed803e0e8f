/*
 * Table model of the measurement list: Fill resets it to point at the series' measurements, and
 * data builds each cell's text, icon, tooltip and background from the row's measurement when the
 * view asks. Rows hold raw pointers into the series, so after measurements are added or removed
 * Fill must run again; RefreshAll only repaints changed values. The first width column follows
 * densityMode, while the header text follows the series' Density flag.
 */
#include "measurement_list_model.h"

#include <QBrush>
#include <QIcon>

#include "app/data/project_file.h"
#include "app/data/records.h"
#include "project_images.h"
#include "tree_roles.h"

namespace {

// Colours in Windows 0x00BBGGRR order, converted by FromWindowsColor.
constexpr int kRingColumnColour = 15925215;  // the "Ring #" column's own background
constexpr int kBandRingColumnColour = 15793629;
constexpr int kBandColour = 15925215;

}  // namespace

TMeasurementListModel::TMeasurementListModel(QObject* parent) : QAbstractTableModel(parent) {
  // Starts with the default locale's separator.
  SetLocale(QLocale());
}

void TMeasurementListModel::SetLocale(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  // An empty decimal point falls back to '.'; only its first character is used.
  decimalSeparator_ = point.isEmpty() ? QChar(u'.') : point.front();
}

void TMeasurementListModel::Fill(TMeasurementObject* series, bool densityMode) {
  beginResetModel();
  series_ = series;
  // densityMode only picks the first width column's value; the header reads series->Density
  // instead.
  densityMode_ = densityMode;
  rows_.clear();
  if (series != nullptr) {
    rows_.reserve(series->Measurements.size());
    for (const auto& measurement : series->Measurements) rows_.push_back(measurement.get());
  }
  endResetModel();
  // Header texts depend on the series, so views are told to read them again after the reset.
  emit headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
}

TMeasurement* TMeasurementListModel::MeasurementAt(int row) const {
  // Rows out of range, negative ones included, give null, which data shows as an empty cell.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(row)];
}

void TMeasurementListModel::RefreshAll() {
  // An empty list sends nothing, since index(-1, ...) would be invalid.
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, ColCount - 1));
}

int TMeasurementListModel::SapwoodBorderRow() const {
  if (series_ == nullptr) return -1;
  const int border = series_->Sapwood;
  // A border before the first ring is no border; one beyond the last row (left after rings
  // were deleted) has nowhere to be drawn.
  if (border <= 0 || border >= static_cast<int>(rows_.size())) return -1;
  // E.g. 30 rows and Sapwood 25: the line is drawn above row 25, the 26th ring; Sapwood 0 or 30
  // gives -1.
  return border;
}

int TMeasurementListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: child indexes have no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TMeasurementListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColCount;
}

QVariant TMeasurementListModel::data(const QModelIndex& index, int role) const {
  const TMeasurement* m = index.isValid() ? MeasurementAt(index.row()) : nullptr;
  if (m == nullptr) return {};
  const int column = index.column();
  if (role == Qt::BackgroundRole) {
    // Every column of a banded row (ring 10, 20, ...) is coloured, the ring column in its own band
    // shade.
    if (IsBandedRow(index.row()))
      return QBrush(FromWindowsColor(column == ColRing ? kBandRingColumnColour : kBandColour));
    if (column == ColRing) return QBrush(FromWindowsColor(kRingColumnColour));
    return {};
  }
  if (role == Qt::DisplayRole) {
    switch (column) {
      case ColRing:
        // The ring number is the one-based row.
        return QString::number(index.row() + 1);
      case ColFirstWidth:
        return FormatWidth(densityMode_ ? m->EW : m->RingWidth, decimalSeparator_);
      case ColLatewood:
        return FormatWidth(m->LW, decimalSeparator_);
      case ColInfo:
        // An empty info cell shows spaces rather than empty text.
        return m->Info.isEmpty() ? QStringLiteral("        ") : m->Info;
      default:
        return {};
    }
  }
  // Only a non-empty info cell gets the remark icon, its image index and its text as tooltip.
  if (column == ColInfo && !m->Info.isEmpty()) {
    if (role == ImageIndexRole) return int{kImageRemarkOrNoPith};
    if (role == Qt::DecorationRole) return ProjectImageIcon(kImageRemarkOrNoPith);
    if (role == Qt::ToolTipRole) return m->Info;
  }
  // Every column but info is right-aligned.
  if (role == Qt::TextAlignmentRole && column != ColInfo)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TMeasurementListModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const bool earlyLate = series_ != nullptr && series_->Density;
  switch (section) {
    case ColRing:
      return QStringLiteral("Ring #");
    case ColFirstWidth:
      return earlyLate ? QStringLiteral("EW") : QStringLiteral("Width");
    case ColLatewood:
      return QStringLiteral("LW");
    case ColInfo:
      return QStringLiteral("Info");
    default:
      return {};
  }
}
