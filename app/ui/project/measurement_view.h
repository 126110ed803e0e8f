#pragma once
// The measurement list's view: vertical grid lines and the sapwood border line drawn over the
// rows the model marks; everything else is a plain QTreeView.
#include <QTreeView>

class TMeasurementListModel;

class TMeasurementView : public QTreeView {
  Q_OBJECT

 public:
  explicit TMeasurementView(QWidget* parent = nullptr);
  void SetListModel(TMeasurementListModel* model);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  TMeasurementListModel* listModel_ = nullptr;
};
