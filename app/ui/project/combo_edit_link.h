#pragma once
// The in-place editors of the series tree: a line editor for series names (column 1) and a
// combo box with the species list, free text allowed (column 3). Enter stores the text and
// moves to the next row; Escape cancels. It also draws the cells, shortening a project's path
// at its folder.
#include <QStyledItemDelegate>

class TComboEditLink : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  // A project's path gives way at its folder, so the file name stays readable.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  bool eventFilter(QObject* editor, QEvent* event) override;
};
