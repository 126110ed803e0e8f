#pragma once
// The project window ("Project"): the series tree of all open projects (VSTP) over the
// measurement list of the current series (VSTM). The main window's dock (P_Dock) carries it, so
// it floats or docks there and cannot be closed. The trees keep no data: FillVSTP and FillVSTM
// rebuild them from the records after every change.
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QMouseEvent;
class QSplitter;
class QTreeView;
class TF_DisplayImage;
class TF_EditProject;
class TMeasurement;
class TMeasurementListModel;
class TMeasurementObject;
class TMeasurementView;
class TProject;
class TSeriesTreeModel;
class UserPrompts;
struct TProjectState;

// The measuring cycle's flags that this window sets (owned by the measuring state).
struct TMeasuringFlags {
  bool& DensityMode;    // the current series is an early/latewood series
  bool& EarlywoodNext;  // the next early/latewood trigger starts a new ring
};

class TF_Quadrel : public QWidget {
  Q_OBJECT

 public:
  TF_Quadrel(TProjectState& state, TMeasuringFlags measuring, UserPrompts& prompts,
             TF_EditProject& editor, TF_DisplayImage& browser, QWidget* parent = nullptr);

  // The main window's commands shown in the series menu, in place of the window's own
  // fallbacks; null keeps a fallback.
  void SetMainActions(QAction* newSeries, QAction* newELSeries, QAction* closeProject);
  std::function<void()> DrawOverlay;  // redraw the live-view overlay after a new series
  std::function<void()> UpdateDock;   // resize the main window's dock panel when hidden
  // The measuring cycle's trigger, which Trigger runs.
  std::function<void(bool valid)> MeasureTrigger;

  // A ring trigger from the encoder's input or the trigger key: a measurement of the current
  // series. Callers pass true.
  void Trigger(bool valid);

  void FillVSTP();
  void FillVSTM();
  // Redraws the series tree's cells (changed marks) without a refill.
  void RepaintSeriesTree();
  // The project of the first selected node (its own project for a series node), or null.
  TProject* SelectedProject() const;
  // "Image browser": shows the browser and hands it the selected measurement.
  void ShowImageBrowser();

  // sender: M_NewSeries for a ring-width series, M_NewELSeries for an early/latewood series.
  void M_NewSeriesClick(QAction* sender);
  void M_ActivateClick();
  void PM_DeleteSeriesClick();
  void M_PropertiesClick();
  void PM_PPopup();
  void M_DeleteMeasurementsClick();
  void M_SetSapwoodClick();
  void M_ClearSapwoodClick();
  void PM_MPopup();
  void VSTMChange();
  // Mouse handlers on the trees' viewports; true when the press was consumed.
  bool VSTPMouseDown(QMouseEvent* event);
  bool VSTMMouseDown(QMouseEvent* event);

  QTreeView* VSTP;
  TMeasurementView* VSTM;
  TSeriesTreeModel* VSTPModel;
  TMeasurementListModel* VSTMModel;
  QSplitter* Splitter;

  QMenu* PM_P;
  QAction* M_Activate;
  QAction* PM_NewSeries;
  QAction* PM_NewELSeries;
  QAction* PM_DeleteSeries;
  QAction* M_CloseProject;
  QAction* M_Properties;
  QMenu* PM_M;
  QAction* M_DeleteMeasurements;
  QAction* M_SetSapwood;
  QAction* M_ClearSapwood;
  // Not in any menu: the identity of the series kind for M_NewSeriesClick.
  QAction* M_NewSeries;
  QAction* M_NewELSeries;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildTrees();
  void BuildMenus();
  QModelIndex FirstSelectedNode() const;
  std::vector<int> SelectedMeasurementRows() const;
  void RunUpdateDock();
  void SetSapwood(TMeasurementObject* series, int border);
  void FitSeriesColumn();

  TProjectState& state_;
  TMeasuringFlags measuring_;
  UserPrompts& prompts_;
  TF_EditProject& editor_;
  TF_DisplayImage& browser_;
  QAction* ownCloseProject_;
};
