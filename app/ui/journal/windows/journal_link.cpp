/*
 * Builds the journal keeper and the ring mending from the shared context and ties them to the main
 * window, the measuring cycle and the project window. Record is the only path to disk: the cycle
 * calls it after each measurement, mending calls it after each change, and a half-second timer
 * calls it for all other edits. A failing record is reported once for each distinct error. The
 * destructor clears the callbacks that capture this.
 */
#include "app/ui/journal/windows/journal_link.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/journal/journal_restore.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/tf_main.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/measurement_view.h"
#include "app/ui/project/tf_quadrel.h"

namespace {
// Edits other than triggers reach the disk within this time.
constexpr int kRecordIntervalMs = 500;
}  // namespace

TJournalLink::TJournalLink(AppContext& context, TF_Main& main, TF_Quadrel& projectWindow,
                           TMeasuringCycle& cycle, TToneGenerator& tones, const QString& folder)
    : ctx_(context),
      main_(main),
      projectWindow_(projectWindow),
      cycle_(cycle),
      keeper_(context.Projects, folder),
      mending_(context.Projects, context.Measuring, context.Settings, tones, keeper_) {
  TF_Main::ProjectFileHooks hooks;
  hooks.Opened = [this](TProject& p) { keeper_.Opened(p); };
  hooks.Created = [this](TProject& p) { keeper_.Created(p); };
  hooks.Saved = [this](TProject& p) { keeper_.Saved(p); };
  // Once closing is confirmed, every followed project is forgotten, so no journal remains as
  // abandoned.
  hooks.ClosingConfirmed = [this] { keeper_.ForgetAll(); };
  main_.SetProjectFileHooks(hooks);
  // Recorded as soon as the cycle reports a measurement, without waiting for the timer.
  cycle_.Measured = [this] { Record(); };
  // Record first, so the change reaches the journal before the trees are refilled.
  mending_.Changed = [this] {
    Record();
    Refill();
  };

  // Alt+Backspace: the classic undo key without Ctrl, which is the usual trigger key.
  A_UndoTrigger = new QAction(QStringLiteral("&Undo last trigger"), this);
  A_UndoTrigger->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
  // An application-wide shortcut works whichever of the program's windows has focus.
  A_UndoTrigger->setShortcutContext(Qt::ApplicationShortcut);
  A_UndoTrigger->setObjectName(QStringLiteral("A_UndoTrigger"));
  connect(A_UndoTrigger, &QAction::triggered, this, [this] { mending_.UndoLastTrigger(); });
  // Added to the main window so the shortcut is live without any menu being open.
  main_.addAction(A_UndoTrigger);
  A_InsertMissingRing = new QAction(QStringLiteral("&Insert missing ring"), this);
  A_InsertMissingRing->setObjectName(QStringLiteral("A_InsertMissingRing"));
  connect(A_InsertMissingRing, &QAction::triggered, this, [this] { InsertMissingRing(); });

  M_Edit = new QMenu(QStringLiteral("&Edit"), &main_);
  M_Edit->setObjectName(QStringLiteral("M_Edit"));
  M_Edit->addAction(A_UndoTrigger);
  // Placed just before the Video menu in the menu bar.
  main_.menuBar()->insertMenu(main_.M_Video->menuAction(), M_Edit);
  // The enabled state is worked out only while a menu is open; with the menu closed, the action
  // stays enabled.
  connect(M_Edit, &QMenu::aboutToShow, this,
          [this] { A_UndoTrigger->setEnabled(mending_.CanUndo()); });
  // The shortcut stays live while the menu is closed; with nothing to take back it answers
  // with the refusal tone.
  connect(M_Edit, &QMenu::aboutToHide, this, [this] { A_UndoTrigger->setEnabled(true); });

  QMenu* list = projectWindow_.PM_M;
  list->addSeparator();
  list->addAction(A_UndoTrigger);
  list->addAction(A_InsertMissingRing);
  connect(list, &QMenu::aboutToShow, this, [this] {
    A_UndoTrigger->setEnabled(mending_.CanUndo());
    // Inserting a ring needs a current series; undoing depends on what CanUndo finds.
    A_InsertMissingRing->setEnabled(ctx_.Projects.CurrentSeries != nullptr);
  });
  connect(list, &QMenu::aboutToHide, this, [this] { A_UndoTrigger->setEnabled(true); });

  timer_.setInterval(kRecordIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Record(); });
  timer_.start();
}

TJournalLink::~TJournalLink() {
  // Clears the callbacks that capture this, so the cycle and the main window never call into a
  // destroyed link.
  cycle_.Measured = nullptr;
  main_.SetProjectFileHooks({});
}

void TJournalLink::Record() {
  QString error;
  if (keeper_.Record(error)) {
    lastError_.clear();
    return;
  }
  // The same error again stays silent; a success clears lastError_, so the next failure is shown
  // again.
  if (error == lastError_) return;
  lastError_ = error;
  // Shown after the trigger has finished: the tone must not wait for the operator's click.
  QTimer::singleShot(0, this, [this, error] {
    ctx_.Prompts.ShowError(QStringLiteral("The measuring journal cannot be written: ") + error +
                           QStringLiteral("\r\nSave the project to keep its measurements."));
  });
}

void TJournalLink::Refill() {
  projectWindow_.FillVSTM();
  main_.AMUpdate();
}

void TJournalLink::InsertMissingRing() {
  TMeasurementObject* series = ctx_.Projects.CurrentSeries;
  if (series == nullptr) return;
  // Before the selected measurement; with none selected, after the last one.
  int index = static_cast<int>(series->Measurements.size());
  const QModelIndex current = projectWindow_.VSTM->selectionModel()->currentIndex();
  if (current.isValid()) {
    const TMeasurement* chosen = projectWindow_.VSTMModel->MeasurementAt(current.row());
    // Matched by pointer; a selected row that is not in this series leaves the index at append.
    for (std::size_t i = 0; i < series->Measurements.size(); ++i)
      if (series->Measurements[i].get() == chosen) index = static_cast<int>(i);
  }
  mending_.InsertMissingRing(*series, index);
}

void TJournalLink::OfferRestore() {
  TRestoreActions actions;
  actions.OpenProjectFile = [this](const QString& file) -> TProject* {
    // Only a successful open yields a project, namely the one that became current.
    return main_.OpenProjectFile(file, false) ? ctx_.Projects.CurrentProject : nullptr;
  };
  actions.NewProject = [this](const QString& label) -> TProject* {
    auto project = std::make_unique<TProject>();
    project->Filename = label;
    // The project list takes ownership; the address of the stored project is returned.
    return &ctx_.Projects.AddProject(std::move(project));
  };
  actions.Refill = [this] {
    // Measuring goes on where it stopped: in the series last created.
    TProject* project = ctx_.Projects.CurrentProject;
    // Only when no series is current does the last series become current, and density mode follows
    // it.
    if (project && !ctx_.Projects.CurrentSeries && !project->MOS.empty()) {
      ctx_.Projects.ActivateSeries(project->MOS.back().get());
      ctx_.Measuring.DensityMode = ctx_.Projects.CurrentSeries->Density;
    }
    projectWindow_.FillVSTP();
    Refill();
  };
  // The count of restored projects is not used here.
  OfferAbandonedJournals(keeper_, ctx_.Prompts, actions);
}
