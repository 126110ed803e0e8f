#pragma once
// The export window's series list: one ticked row per series of a project, in the project's
// order, with an icon for the kind, "Series", "Rings" and "Species". It keeps only the ticks;
// every cell is read from the records when asked.
#include <QAbstractItemModel>

#include <vector>

class TMeasurementObject;
class TProject;

class TExportSeriesModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { ColSeries = 0, ColRings = 1, ColSpecies = 2, ColCount = 3 };

  using QAbstractItemModel::QAbstractItemModel;

  // Lists the project's series, all ticked; null lists nothing.
  void Fill(const TProject* project);
  // The ticked series in the project's order.
  std::vector<const TMeasurementObject*> Ticked() const;
  QModelIndex IndexOf(const TMeasurementObject* series) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<const TMeasurementObject*> series_;
  std::vector<bool> ticked_;
};
