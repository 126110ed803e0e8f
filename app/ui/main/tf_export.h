#pragma once
// The export window. Here: its frame; the series list and the writers come with the export work.
#include <QDialog>

class TF_Export : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Export(QWidget* parent = nullptr);
};
