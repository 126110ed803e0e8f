#pragma once
// "Series curve": the current series as a curve over a reference, the best positions of the
// series against it, a pinned position and the ring where the agreement breaks. Redrawn after
// every change of the records (ScheduleRefresh), never inside the trigger itself.
#include <QWidget>
#include <optional>
#include <vector>

#include "app/ui/dating/dating_computation.h"
#include "app/ui/dating/reference_choices.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TSeriesCurveChart;
class UserPrompts;
struct TProjectState;

class TSeriesCurveWindow : public QWidget {
  Q_OBJECT
 public:
  TSeriesCurveWindow(TProjectState& state, UserPrompts& prompts, QWidget* parent = nullptr);

  // Queues one redraw for when the event loop is idle; several calls make one redraw.
  void ScheduleRefresh();
  // Recomputes and redraws now (while the window is visible).
  void Refresh();

  // Reads a .rwl or .fh file as reference and chooses it (its mean when it holds several
  // series). false after showing the error.
  bool LoadReferenceFile(const QString& fileName);
  // Chooses the reference by its label in the list; false when there is none such.
  bool ChooseReference(const QString& label);
  // Pins the position with this offset; nullopt follows the best position again.
  void Pin(std::optional<int> offset);
  // Saves a picture of the window: SVG for ".svg", else PNG. false after showing the error.
  bool ExportPicture(const QString& fileName);

  const DatingResult& Result() const { return result_; }

  QComboBox* CB_Reference;
  QPushButton* B_LoadReference;
  QSpinBox* SE_MinOverlap;
  TSeriesCurveChart* Chart;
  QTableWidget* Positions;
  QPushButton* B_Pin;
  QPushButton* B_ExportPicture;
  QLabel* L_Status;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RebuildChoices();
  void FillTable(const std::optional<RingSeries>& reference);
  void ShowStatus(const std::optional<RingSeries>& reference, int rings);
  void AskLoadReference();
  void AskExportPicture();
  void TogglePin();

  TProjectState& state_;
  UserPrompts& prompts_;
  std::vector<LoadedReferenceFile> files_;
  std::vector<ReferenceChoice> choices_;
  std::optional<int> pinned_;
  const void* pinnedSeries_ = nullptr;  // a pin belongs to the series it was set on
  bool refreshPending_ = false;
  DatingResult result_;
};
