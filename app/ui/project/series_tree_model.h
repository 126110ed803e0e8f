#pragma once
// The series tree (VSTP): a project row per open project with a child row per series. Rows
// hold only a reference to their record; every cell is asked from the records when shown.
#include <QAbstractItemModel>
#include <vector>

class TProject;
class TMeasurementObject;
struct TProjectState;

class TSeriesTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { ColImage = 0, ColSeries = 1, ColRings = 2, ColSpecies = 3, ColPith = 4, ColCount };

  explicit TSeriesTreeModel(const TProjectState& state, QObject* parent = nullptr);

  // Rebuilds the rows from the open projects, in order.
  void Fill();

  // The record behind a row; exactly one of the two is non-null for a valid index.
  TProject* ProjectAt(const QModelIndex& index) const;
  TMeasurementObject* SeriesAt(const QModelIndex& index) const;
  // The project that holds a series row or is a project row.
  TProject* OwningProject(const QModelIndex& index) const;

  QModelIndex IndexOfProject(const TProject* project, int column = ColSeries) const;
  QModelIndex IndexOfSeries(const TMeasurementObject* series, int column = ColSeries) const;
  // Tells the view that the cells of every row may have changed (repaint without a refill).
  void RefreshAll();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct ProjectRow {
    TProject* project;
    std::vector<TMeasurementObject*> series;
  };

  // internalId 0 marks a project row; a series row carries its project's row + 1.
  static constexpr quintptr kProjectRowId = 0;

  QVariant ProjectData(const TProject& project, int column, int role) const;
  QVariant SeriesData(const TMeasurementObject& series, int column, int role) const;

  const TProjectState& state_;
  std::vector<ProjectRow> rows_;
};
