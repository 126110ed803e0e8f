#pragma once
// The measurement list (VSTM): one row per measurement of the current series. Rows hold only a
// reference to their measurement; texts, pictures and band colours are asked when shown.
#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

class TMeasurement;
class TMeasurementObject;

class TMeasurementListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColRing = 0, ColFirstWidth = 1, ColLatewood = 2, ColInfo = 3, ColCount };

  explicit TMeasurementListModel(QObject* parent = nullptr);

  // Rebuilds the rows from `series` (null: no rows). `densityMode` picks what the first width
  // column shows (earlywood or ring width).
  void Fill(TMeasurementObject* series, bool densityMode);

  TMeasurementObject* Series() const { return series_; }
  TMeasurement* MeasurementAt(int row) const;
  // Tells the view that the cells of every row may have changed (repaint without a refill).
  void RefreshAll();
  // Widths are written like the project file writes them, with this locale's decimal separator.
  void SetLocale(const QLocale& locale);

  // True for the rows that start a new decade of rings (10, 20, ...).
  static bool IsBandedRow(int row) { return (row + 1) % 10 == 0; }
  // The row above which the sapwood line is drawn, or -1.
  int SapwoodBorderRow() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  TMeasurementObject* series_ = nullptr;
  bool densityMode_ = false;
  std::vector<TMeasurement*> rows_;
  QChar decimalSeparator_;
};
