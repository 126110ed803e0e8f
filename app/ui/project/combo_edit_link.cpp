/*
 * Item delegate of the series tree: it creates a frameless line editor for the series column and
 * an editable species combo for the species column, fills them from the model's EditRole, writes
 * their text back on commit and places them over the cell. Its event filter turns Enter into
 * commit, close and a Down key for the view, and Escape into a reverting close. initStyleOption
 * shortens texts marked with ElidablePrefixRole to the room the style leaves in the cell.
 */
#include "combo_edit_link.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

#include "path_elide.h"
#include "series_tree_model.h"
#include "species_codes.h"
#include "tree_roles.h"

void TComboEditLink::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A positive ElidablePrefixRole marks a text that may be shortened at its folder; zero or less
  // keeps the text the base delegate set.
  const int folder = index.data(ElidablePrefixRole).toInt();
  if (folder <= 0) return;
  // The room the style gives the text: its text rectangle less the text margins it draws with.
  const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
  // One margin per side, the focus-frame margin plus a pixel; e.g. margin 2 + 1 = 3 on a 200-pixel
  // text rectangle leaves 194.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget);
  option->text = ElideFolder(option->text, folder, option->fontMetrics, textRect.width() - 2 * margin);
}

QWidget* TComboEditLink::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
  // Columns other than series and species get no editor, so they cannot be edited in place.
  QWidget* editor = nullptr;
  if (index.column() == TSeriesTreeModel::ColSeries) {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    editor = line;
  } else if (index.column() == TSeriesTreeModel::ColSpecies) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // NoInsert keeps typed species out of the list; setModelData still takes the typed text
    // through currentText.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    combo->addItems(SpeciesEditorList());
    // Drop the list down once the editor is on screen.
    QTimer::singleShot(0, combo, [combo] {
      if (combo->isVisible()) combo->showPopup();
    });
    editor = combo;
  }
  return editor;
}

void TComboEditLink::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(text);
    line->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Select the matching code; a species that is not in the list stays as typed text.
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // Set after the index, since selecting an entry replaces the edit text with the entry's own.
    combo->setEditText(text);
  }
}

void TComboEditLink::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // Both editors hand their text to the model as EditRole; the model decides whether it is
    // taken.
    model->setData(index, line->text(), Qt::EditRole);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, combo->currentText(), Qt::EditRole);
  }
}

void TComboEditLink::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
  // The editor covers the whole cell rectangle.
  editor->setGeometry(option.rect);
}

bool TComboEditLink::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  // Everything but key presses on widgets goes to the base filter.
  if (editor == nullptr || event->type() != QEvent::KeyPress)
    return QStyledItemDelegate::eventFilter(object, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Commit comes before close so the model holds the text when the editor is gone.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The next row takes the focus after the edit.
    if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
      // Posted rather than sent, so the Down key reaches the view after the editor has closed and
      // moves to the next row.
      QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      view->setFocus();
    }
    // Returning true keeps the base filter from handling Enter again.
    return true;
  }
  if (key == Qt::Key_Escape) {
    // Closing without commitData discards what was typed.
    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (auto* view = qobject_cast<QAbstractItemView*>(parent())) view->setFocus();
    return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}
