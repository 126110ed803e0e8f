/*
 * Shows the open projects and their series in a tree above a list of the current series'
 * measurements, split vertically, each with its own context menu. Both views read models filled
 * from the shared project state; FillVSTM refills the tree and then the list, and selects the last
 * measurement. Each change this window makes to a series' records goes through MarkSeriesChanged
 * followed by a repaint of the tree. The image browser is tied in both ways: list selection
 * changes reach it through VSTMChange, and the constructor hands it callbacks to reselect and
 * repaint. Mouse presses on both viewports pass through eventFilter before the views see them.
 */
#include "tf_quadrel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "combo_edit_link.h"
#include "measurement_list_model.h"
#include "measurement_view.h"
#include "record_changes.h"
#include "series_tree_model.h"
#include "tf_display_image.h"
#include "tf_edit_project.h"

namespace {

struct ColumnWidth {
  int column;
  int width;
};
constexpr int kSeriesColumnWidth = 134;  // at least; a wider window adds its spare width
// Starting widths by column; FitSeriesColumn sums all but the series column to find the width left
// over for it.
constexpr ColumnWidth kSeriesColumnWidths[] = {
    {TSeriesTreeModel::ColImage, 25}, {TSeriesTreeModel::ColSeries, kSeriesColumnWidth},
    {TSeriesTreeModel::ColRings, 50}, {TSeriesTreeModel::ColSpecies, 60},
    {TSeriesTreeModel::ColPith, 30}};
// The latewood column starts hidden and is shown only for density series.
constexpr ColumnWidth kMeasurementColumnWidths[] = {{TMeasurementListModel::ColRing, 60},
                                                    {TMeasurementListModel::ColFirstWidth, 60},
                                                    {TMeasurementListModel::ColLatewood, 44},
                                                    {TMeasurementListModel::ColInfo, 135}};

constexpr int kSeriesTreeHeight = 161;
constexpr int kSeriesTreeMinHeight = 75;
constexpr int kMeasurementListMinHeight = 175;

}  // namespace

TF_Quadrel::TF_Quadrel(TProjectState& state, TMeasuringFlags measuring, UserPrompts& prompts,
                       TF_EditProject& editor, TF_DisplayImage& browser, QWidget* parent)
    : QWidget(parent),
      state_(state),
      measuring_(measuring),
      prompts_(prompts),
      editor_(editor),
      browser_(browser) {
  setObjectName(QStringLiteral("F_Quadrel"));
  setWindowTitle(QStringLiteral("Project"));
  resize(250, 300);
  BuildTrees();
  BuildMenus();
  // The browser calls back here after clearing pictures, to show the selection again and to
  // repaint the tree.
  browser_.SetSelectionRefresh([this] { VSTMChange(); });
  browser_.SetRecordsChanged([this] { RepaintSeriesTree(); });
}

void TF_Quadrel::BuildTrees() {
  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setChildrenCollapsible(false);

  VSTP = new QTreeView(Splitter);
  VSTPModel = new TSeriesTreeModel(state_, this);
  VSTP->setModel(VSTPModel);
  VSTP->setTreePosition(TSeriesTreeModel::ColSeries);  // tree lines in the "Series" column
  VSTP->setSelectionBehavior(QAbstractItemView::SelectRows);
  VSTP->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a click into an already selected cell or on the edit key, not on a double
  // click.
  VSTP->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  VSTP->setItemDelegate(new TComboEditLink(VSTP));
  VSTP->setUniformRowHeights(true);
  // A project's label is its full path: its delegate shortens the folder, so the file name and
  // " [not saved]" stay whole.
  VSTP->setMinimumHeight(kSeriesTreeMinHeight);
  VSTP->setContextMenuPolicy(Qt::CustomContextMenu);
  VSTP->header()->setStretchLastSection(false);
  VSTP->header()->setSectionsMovable(false);
  for (const auto& [column, width] : kSeriesColumnWidths) VSTP->setColumnWidth(column, width);
  // Filtered for resizes, which refit the series column, and for presses on the pith column.
  VSTP->viewport()->installEventFilter(this);

  VSTM = new TMeasurementView(Splitter);
  VSTMModel = new TMeasurementListModel(this);
  VSTM->SetListModel(VSTMModel);
  VSTM->setRootIsDecorated(false);
  VSTM->setSelectionBehavior(QAbstractItemView::SelectRows);
  VSTM->setSelectionMode(QAbstractItemView::ExtendedSelection);
  VSTM->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VSTM->setUniformRowHeights(true);
  VSTM->setMinimumHeight(kMeasurementListMinHeight);
  VSTM->setContextMenuPolicy(Qt::CustomContextMenu);
  VSTM->header()->setStretchLastSection(true);
  VSTM->header()->setSectionsMovable(false);
  for (const auto& [column, width] : kMeasurementColumnWidths) VSTM->setColumnWidth(column, width);
  VSTM->setColumnHidden(TMeasurementListModel::ColLatewood, true);
  VSTM->viewport()->installEventFilter(this);
  connect(VSTM->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          Guarded(prompts_, [this] { VSTMChange(); }));

  Splitter->addWidget(VSTP);
  Splitter->addWidget(VSTM);
  // Only the measurement list takes extra height, since the tree's stretch factor is 0.
  Splitter->setSizes({kSeriesTreeHeight, kMeasurementListMinHeight});
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(Splitter);
}

void TF_Quadrel::BuildMenus() {
  // These two actions sit in no menu; they tell M_NewSeriesClick which kind of series the fallback
  // entries create.
  M_NewSeries = new QAction(QStringLiteral("New Series"), this);
  M_NewELSeries = new QAction(QStringLiteral("New Early/Latewood series"), this);

  PM_P = new QMenu(this);
  M_Activate = PM_P->addAction(QStringLiteral("Activate"), this,
                               Guarded(prompts_, [this] { M_ActivateClick(); }));
  // Fallbacks until the main window hands over its actions.
  PM_NewSeries = PM_P->addAction(QStringLiteral("New series"), this,
                                 Guarded(prompts_, [this] { M_NewSeriesClick(M_NewSeries); }));
  PM_NewELSeries = PM_P->addAction(QStringLiteral("New Early/Latewood series"), this,
                                   Guarded(prompts_, [this] { M_NewSeriesClick(M_NewELSeries); }));
  PM_DeleteSeries = PM_P->addAction(QStringLiteral("Delete Series"), this,
                                    Guarded(prompts_, [this] { PM_DeleteSeriesClick(); }));
  PM_P->addSeparator();
  // The hidden entry only holds the place that SetMainActions fills with the main window's action.
  ownCloseProject_ = PM_P->addAction(QStringLiteral("Close project"));
  ownCloseProject_->setVisible(false);  // closing belongs to the main window
  M_CloseProject = ownCloseProject_;
  PM_P->addSeparator();
  M_Properties = PM_P->addAction(QStringLiteral("Properties"), this,
                                 Guarded(prompts_, [this] { M_PropertiesClick(); }));
  connect(PM_P, &QMenu::aboutToShow, this, Guarded(prompts_, [this] { PM_PPopup(); }));
  connect(VSTP, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PM_P->popup(VSTP->viewport()->mapToGlobal(pos)); });

  PM_M = new QMenu(this);
  M_DeleteMeasurements = PM_M->addAction(QStringLiteral("&Delete marked measurements"), this,
                                         Guarded(prompts_, [this] { M_DeleteMeasurementsClick(); }));
  PM_M->addSeparator();
  M_SetSapwood = PM_M->addAction(QStringLiteral("Set Sapwood border"), this,
                                 Guarded(prompts_, [this] { M_SetSapwoodClick(); }));
  M_ClearSapwood = PM_M->addAction(QStringLiteral("Clear Sapwood border"), this,
                                   Guarded(prompts_, [this] { M_ClearSapwoodClick(); }));
  connect(PM_M, &QMenu::aboutToShow, this, Guarded(prompts_, [this] { PM_MPopup(); }));
  connect(VSTM, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PM_M->popup(VSTM->viewport()->mapToGlobal(pos)); });
}

void TF_Quadrel::SetMainActions(QAction* newSeries, QAction* newELSeries, QAction* closeProject) {
  // The replacement is inserted before the old entry and the old one removed, so it takes the same
  // place in the menu; a null or identical action leaves the slot unchanged.
  const auto replace = [this](QAction*& slot, QAction* replacement) {
    if (replacement == nullptr || replacement == slot) return;
    PM_P->insertAction(slot, replacement);
    PM_P->removeAction(slot);
    slot = replacement;
  };
  replace(PM_NewSeries, newSeries);
  replace(PM_NewELSeries, newELSeries);
  replace(M_CloseProject, closeProject);
}

// ---- Filling the trees ----

void TF_Quadrel::FillVSTP() {
  // After a refill the current series is selected again, and the browser forgets anything the
  // refill may have removed.
  VSTPModel->Fill();
  VSTP->expandAll();
  const QModelIndex current = VSTPModel->IndexOfSeries(state_.CurrentSeries, 0);
  if (current.isValid()) {
    VSTP->selectionModel()->setCurrentIndex(
        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  browser_.DropStaleReferences();
}

void TF_Quadrel::FillVSTM() {
  // The tree is refilled first so that both views show the same state.
  FillVSTP();
  TMeasurementObject* series = state_.CurrentSeries;
  VSTMModel->Fill(series, measuring_.DensityMode);
  if (series != nullptr) {
    // With no current series the latewood column keeps its previous visibility.
    VSTM->setColumnHidden(TMeasurementListModel::ColLatewood, !series->Density);
    const int rows = VSTMModel->rowCount();
    if (rows > 0) {
      const QModelIndex last = VSTMModel->index(rows - 1, 0);
      // Selecting the last row raises selectionChanged, which lets the browser show that
      // measurement's picture.
      VSTM->scrollTo(last, QAbstractItemView::PositionAtCenter);
      VSTM->selectionModel()->setCurrentIndex(
          last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  VSTP->viewport()->update();
  VSTM->viewport()->update();
}

void TF_Quadrel::RepaintSeriesTree() { VSTPModel->RefreshAll(); }

void TF_Quadrel::Trigger(bool valid) {
  if (MeasureTrigger) MeasureTrigger(valid);
}

TProject* TF_Quadrel::SelectedProject() const {
  return VSTPModel->OwningProject(FirstSelectedNode());
}

void TF_Quadrel::ShowImageBrowser() {
  browser_.show();
  browser_.raise();
  // VSTMChange ignores a hidden browser, so it runs again once the browser is shown.
  VSTMChange();
}

// ---- Series tree ----

QModelIndex TF_Quadrel::FirstSelectedNode() const {
  const QModelIndexList rows = VSTP->selectionModel()->selectedRows(0);
  // With single selection there is at most one row; no selection yields an invalid index.
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

bool TF_Quadrel::VSTPMouseDown(QMouseEvent* event) {
  const QModelIndex hit = VSTP->indexAt(event->position().toPoint());
  // Only presses in the pith column toggle the mark. Example: a quick double click arrives as a
  // press plus a double-click event, so the mark toggles twice and ends where it was.
  if (hit.column() != TSeriesTreeModel::ColPith) return false;
  TMeasurementObject* series = VSTPModel->SeriesAt(hit);
  if (series == nullptr) return false;
  series->Mark = !series->Mark;
  MarkSeriesChanged(state_, series);
  RepaintSeriesTree();
  return false;  // the press still selects the row
}

void TF_Quadrel::PM_PPopup() {
  const QModelIndex node = FirstSelectedNode();
  const bool selected = node.isValid();
  // Rows without a series are project rows.
  const bool seriesRow = selected && VSTPModel->SeriesAt(node) != nullptr;
  M_Activate->setEnabled(selected);
  // Properties applies to projects only and Delete Series to series only; Activate works on both.
  M_Properties->setEnabled(selected && !seriesRow);
  PM_DeleteSeries->setEnabled(seriesRow);
  // Without the main window's actions the fallbacks follow the same rule they would.
  const bool haveProject = state_.CurrentProject != nullptr;
  if (PM_NewSeries->parent() == this) PM_NewSeries->setEnabled(haveProject);
  if (PM_NewELSeries->parent() == this) PM_NewELSeries->setEnabled(haveProject);
}

void TF_Quadrel::M_ActivateClick() {
  const QModelIndex node = FirstSelectedNode();
  if (!node.isValid()) return;
  if (TMeasurementObject* series = VSTPModel->SeriesAt(node)) {
    state_.ActivateSeries(series);
    // The measuring mode follows the activated series, so new measurements match its kind.
    measuring_.DensityMode = series->Density;
  } else if (TProject* project = VSTPModel->ProjectAt(node)) {
    state_.ActivateProject(project);
  }
  FillVSTM();
}

void TF_Quadrel::M_NewSeriesClick(QAction* sender) {
  TProject* project = state_.CurrentProject;
  // Nothing is created without a current project or while a file operation is running.
  if (project == nullptr || state_.FileInProgress) return;
  const bool earlyLate = sender == M_NewELSeries;
  const QString name =
      prompts_
          .AskText(earlyLate ? QStringLiteral("New Early/Latewood-Series")
                             : QStringLiteral("New Series"),
                   QStringLiteral("Enter name for new series"), QString())
          .value_or(QString());
  // A cancelled or empty prompt creates nothing.
  if (name.isEmpty()) return;
  // Names are compared in upper case, so "oak" and "OAK" count as the same name.
  const QString upper = name.toUpper();
  const bool taken = std::any_of(project->MOS.begin(), project->MOS.end(),
                                 [&upper](const auto& s) { return s->Name.toUpper() == upper; });
  if (taken) {
    prompts_.ShowMessage(
        QStringLiteral("A series with this name already exists in the current project!\r\n"
                       "Please choose another name"));
    return;
  }
  project->Changed = true;
  auto created = std::make_unique<TMeasurementObject>(project);
  created->Density = earlyLate;
  created->Name = name;
  // The project takes ownership; the returned reference is then made current in both the state and
  // the project.
  TMeasurementObject& series = project->AddSeries(std::move(created));
  state_.CurrentSeries = &series;
  project->ActiveSeries = &series;
  measuring_.DensityMode = series.Density;
  FillVSTM();
  if (DrawOverlay) DrawOverlay();
}

void TF_Quadrel::PM_DeleteSeriesClick() {
  TMeasurementObject* series = VSTPModel->SeriesAt(FirstSelectedNode());
  if (series == nullptr || state_.FileInProgress) return;
  if (!prompts_.AskYesNo(QStringLiteral("Delete series ") + series->Name + QStringLiteral("?")))
    return;
  // The holder is looked up before DeleteSeries, while the series still belongs to it.
  if (TProject* holder = state_.ProjectOf(series)) holder->Changed = true;
  state_.DeleteSeries(series);
  FillVSTM();
}

void TF_Quadrel::M_PropertiesClick() {
  TProject* project = VSTPModel->ProjectAt(FirstSelectedNode());
  if (project == nullptr || state_.FileInProgress) return;
  // The editor's result is ignored: the tree is refreshed either way.
  editor_.EditProject(*project);
  VSTPModel->RefreshAll();  // the "[not saved]" mark
}

// ---- Measurement list ----

std::vector<int> TF_Quadrel::SelectedMeasurementRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : VSTM->selectionModel()->selectedRows(0))
    rows.push_back(index.row());
  // Sorted ascending, so front() is the topmost marked row whatever order the rows were selected
  // in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TF_Quadrel::PM_MPopup() {
  const bool haveSeries = state_.CurrentSeries != nullptr;
  M_SetSapwood->setEnabled(haveSeries);
  M_ClearSapwood->setEnabled(haveSeries);
  M_DeleteMeasurements->setEnabled(true);
}

void TF_Quadrel::M_DeleteMeasurementsClick() {
  if (state_.FileInProgress) return;
  const std::vector<int> rows = SelectedMeasurementRows();
  if (!prompts_.AskYesNo(QStringLiteral("Delete %1 measurement(s)?").arg(rows.size()))) return;
  TMeasurementObject* series = state_.CurrentSeries;
  if (series != nullptr && !rows.empty()) {
    std::unordered_set<const TMeasurement*> marked;
    // Rows are turned into measurement pointers before erasing, because erasing shifts the rows
    // that remain.
    for (int row : rows) marked.insert(VSTMModel->MeasurementAt(row));
    // erase_if returns the number removed, so the series is marked changed only when something was
    // deleted.
    if (std::erase_if(series->Measurements,
                      [&marked](const auto& m) { return marked.count(m.get()) != 0; }) > 0)
      MarkSeriesChanged(state_, series);
  }
  FillVSTM();
  if (measuring_.DensityMode) measuring_.EarlywoodNext = true;
}

void TF_Quadrel::M_SetSapwoodClick() {
  const std::vector<int> rows = SelectedMeasurementRows();
  if (!rows.empty()) {
    TMeasurement* measurement = VSTMModel->MeasurementAt(rows.front());
    // The border is the topmost marked row, set on the series that owns that measurement; marks on
    // rows 7 and 3 give border 3.
    if (measurement != nullptr && measurement->MO != nullptr) SetSapwood(measurement->MO, rows.front());
  }
  VSTM->viewport()->update();
}

void TF_Quadrel::M_ClearSapwoodClick() {
  // -1 is the border value used for "none".
  SetSapwood(state_.CurrentSeries, -1);
  VSTM->viewport()->update();
}

void TF_Quadrel::SetSapwood(TMeasurementObject* series, int border) {
  // Setting the same border again marks nothing as changed.
  if (series == nullptr || series->Sapwood == border) return;
  series->Sapwood = border;
  MarkSeriesChanged(state_, series);
  RepaintSeriesTree();
}

bool TF_Quadrel::VSTMMouseDown(QMouseEvent* event) {
  // Only a left double click edits ring info; other presses pass on to the view.
  if (event->type() != QEvent::MouseButtonDblClick || event->button() != Qt::LeftButton)
    return false;
  const QModelIndex hit = VSTM->indexAt(event->position().toPoint());
  // A double click below the last row gives row -1, for which no measurement is found.
  TMeasurement* measurement = VSTMModel->MeasurementAt(hit.isValid() ? hit.row() : -1);
  if (measurement == nullptr) return false;
  const QString current = measurement->Info;
  const QString edited = prompts_.AskText(QStringLiteral("XYLOMET"), QStringLiteral("Ring info:"),
                                          current)
                             .value_or(current);
  // A cancelled prompt yields the current text, so only a real change marks the series.
  if (edited != current) {
    measurement->Info = edited;
    MarkSeriesChanged(state_, measurement->MO);
    RepaintSeriesTree();
  }
  VSTMModel->RefreshAll();
  // Returning true keeps the view from acting on the double click itself.
  return true;
}

void TF_Quadrel::VSTMChange() {
  // Nothing happens while the browser is hidden or no series is current.
  if (!browser_.isVisible() || state_.CurrentSeries == nullptr) return;
  const std::vector<int> rows = SelectedMeasurementRows();
  // The topmost marked measurement is shown; with none marked the browser goes to its empty state.
  browser_.ImageChange(state_.CurrentSeries,
                       rows.empty() ? nullptr : VSTMModel->MeasurementAt(rows.front()));
}

// ---- Window events ----

bool TF_Quadrel::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // A resize of the tree's viewport refits the series column and still goes on to the base class.
  if (type == QEvent::Resize && watched == VSTP->viewport()) FitSeriesColumn();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    bool consumed = false;
    // The second press of a quick double click arrives as a double-click event: it is a press
    // all the same, and the pith flag follows every one.
    if (watched == VSTP->viewport()) RunGuarded(prompts_, [&] { consumed = VSTPMouseDown(mouse); });
    if (watched == VSTM->viewport()) RunGuarded(prompts_, [&] { consumed = VSTMMouseDown(mouse); });
    // The handler's result decides whether the view still receives the press.
    return consumed;
  }
  return QWidget::eventFilter(watched, event);
}

bool TF_Quadrel::event(QEvent* event) {
  // Whatever dock carries the project window gets no close button: the window always stays.
  if (event->type() == QEvent::ParentChange) {
    // Runs on every parent change, so each dock the window moves into loses its close button.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()))
      dock->setFeatures(dock->features() & ~QDockWidget::DockWidgetClosable);
  }
  return QWidget::event(event);
}

// Also when it floats on its own, the project window stays.
void TF_Quadrel::closeEvent(QCloseEvent* event) { event->ignore(); }

void TF_Quadrel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows, such as restoring from minimised, do not refill the views.
  if (!event->spontaneous()) FillVSTM();
}

void TF_Quadrel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  RunUpdateDock();
}

// A wider window gives its spare width to the "Series" column, where the project's path and the
// series names are; it never gets narrower than its own width for that.
void TF_Quadrel::FitSeriesColumn() {
  // Example with the other columns at 25, 50, 60 and 30: they sum to 165, so a 400 wide viewport
  // gives the series column 235, while a 250 wide one would give 85 and is raised to 134.
  int others = 0;
  for (const auto& [column, width] : kSeriesColumnWidths)
    if (column != TSeriesTreeModel::ColSeries) others += VSTP->columnWidth(column);
  VSTP->setColumnWidth(TSeriesTreeModel::ColSeries,
                       std::max(kSeriesColumnWidth, VSTP->viewport()->width() - others));
}

void TF_Quadrel::RunUpdateDock() {
  // Does nothing until the owner sets UpdateDock.
  if (UpdateDock) UpdateDock();
}
