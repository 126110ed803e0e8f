#pragma once
// The progress window in which the project file reader and writer report their steps:
// a bold first line, a second line and a bar. Its "Cancel" button does nothing, because
// reading and writing cannot be stopped half-way without losing data.
#include <QDialog>

#include "app/data/progress_reporter.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TF_Progress : public QDialog, public ProgressReporter {
  Q_OBJECT
 public:
  explicit TF_Progress(QWidget* parent = nullptr);

  void Begin(const QString& firstLine, const QString& secondLine) override;
  void SetSecondLine(const QString& text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Step() override;
  void End() override;

  QLabel* L_1;
  QLabel* L_2;
  QProgressBar* PB;
  QPushButton* B_Cancel;

 private:
  void Pump();
};
