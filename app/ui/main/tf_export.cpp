/*
 * Builds the export dialog's frame: a stretching empty column over a Close button whose rejected
 * signal closes the dialog through reject.
 */
#include "app/ui/main/tf_export.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TF_Export::TF_Export(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Export"));
  setWindowTitle(QStringLiteral("Export project data"));
  resize(520, 400);
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}
