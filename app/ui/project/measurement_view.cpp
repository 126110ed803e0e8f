/*
 * Draws the measurement list as a tree view with light grey grid lines and a sapwood border marker
 * painted over each row. SetListModel must be used instead of setModel alone, because drawRow
 * reads the border row through the stored list model pointer. Without that pointer, rows still get
 * their grid lines but no border is drawn.
 */
#include "measurement_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "measurement_list_model.h"

namespace {

constexpr int kSapwoodLabelInset = 90;  // label starts this far from the right edge

// Rows show their selection by colour only, without a focus frame.
class NoFocusFrameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Clearing the focus state after the base class has filled in the option stops the style from
    // drawing a focus rectangle, while the selection colour stays.
    option->state &= ~QStyle::State_HasFocus;
  }
};

}  // namespace

TMeasurementView::TMeasurementView(QWidget* parent) : QTreeView(parent) {
  setItemDelegate(new NoFocusFrameDelegate(this));
}

void TMeasurementView::SetListModel(TMeasurementListModel* model) {
  // The typed pointer is kept beside the view's own model, so drawRow can ask it for the sapwood
  // border row.
  listModel_ = model;
  setModel(model);
}

void TMeasurementView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  // The base class paints the row first so the lines land on top of it. save/restore keeps the pen
  // and font changes from leaking into later painting.
  QTreeView::drawRow(painter, option, index);
  painter->save();
  painter->setPen(QColor(208, 208, 208));
  for (int column = 0; column < header()->count(); ++column) {
    if (header()->isSectionHidden(column)) continue;
    // The -1 puts each line on the column's last pixel inside it: a column at x 0 with width 100
    // gets its line at x 99.
    const int right = columnViewportPosition(column) + columnWidth(column) - 1;
    painter->drawLine(right, option.rect.top(), right, option.rect.bottom());
  }
  // The red line runs along the top edge of the border row across the whole viewport width, so it
  // falls between that row and the one above.
  if (listModel_ != nullptr && index.row() == listModel_->SapwoodBorderRow()) {
    const int width = viewport()->width();
    painter->setPen(QColor(255, 0, 0));
    painter->drawLine(0, option.rect.top(), width, option.rect.top());
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(6);
    painter->setFont(small);
    // The label box takes the 90 pixels at the viewport's right edge and starts one pixel below
    // the red line, so the text does not cover it.
    const QRect label(width - kSapwoodLabelInset, option.rect.top() + 1, kSapwoodLabelInset,
                      option.rect.height() - 1);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Sapwood border"));
  }
  painter->restore();
}
