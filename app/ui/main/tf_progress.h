#pragma once
// The progress window in which the project file reader and writer report their steps:
// a bold first line, a second line and a bar. Its "Cancel" button does nothing, because
// reading and writing cannot be stopped half-way without losing data; for the same reason the
// window cannot be closed while it shows progress.
#include <QDialog>
#include <QElapsedTimer>

#include "app/data/progress_reporter.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TF_Progress : public QDialog, public ProgressReporter {
  Q_OBJECT
 public:
  // The steps let the user interface run at most this often: a file costs what its bytes cost,
  // not one round of repainting per ring.
  static constexpr int kPumpIntervalMs = 50;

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Processes pending events (no user input) when kPumpIntervalMs have passed since the last
  // time, or at once with `now`.
  void Pump(bool now = false);

  QElapsedTimer sincePump_;
  bool running_ = false;  // between Begin and End
};
