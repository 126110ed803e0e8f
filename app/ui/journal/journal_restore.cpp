/*
 * Restores abandoned journals one at a time, in the order they are found in the keeper's folder,
 * after asking the user about each one. A refused journal, or one whose project cannot be opened,
 * is set aside. Otherwise the keeper starts following the project, the journal's changes are
 * replayed onto it, and the keeper records a new journal. The old file is deleted only when the
 * replay was whole, the journal reported no problem and the new record succeeded.
 */
#include "app/ui/journal/journal_restore.h"

#include <QDir>
#include <QFile>

#include "app/data/records.h"
#include "app/journal/project_changes.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/journal/abandoned_journals.h"
#include "app/ui/journal/journal_keeper.h"

int OfferAbandonedJournals(TJournalKeeper& keeper, UserPrompts& prompts,
                           const TRestoreActions& actions) {
  int restored = 0;
  for (const TAbandonedJournal& j : FindAbandonedJournals(keeper.Folder())) {
    if (!prompts.AskYesNo(RestoreQuestion(j))) {
      SetAside(j.Path);
      continue;
    }
    // An empty ProjectFile means the project never had a file, so a new project under the
    // journal's label stands in for it.
    TProject* project = j.ProjectFile.isEmpty() ? actions.NewProject(j.Label)
                                                : actions.OpenProjectFile(j.ProjectFile);
    if (project == nullptr) {
      const QString aside = SetAside(j.Path);
      prompts.ShowError(QStringLiteral("The measurements could not be restored because the "
                                       "project file cannot be opened.\r\nThe journal was kept as ") +
                        QDir::toNativeSeparators(aside.isEmpty() ? j.Path : aside));
      continue;
    }
    // The keeper must follow the project before Record below, so the new journal covers the
    // restored project.
    if (j.ProjectFile.isEmpty()) keeper.Created(*project);
    else keeper.Opened(*project);
    QString error;
    const bool whole = ReplayChanges(j.Changes, *project, error);
    // Set even after a partial replay, since the records in memory now differ from any file.
    project->Changed = true;
    // The restored project gets a journal of its own before the old one goes.
    QString recordError;
    const bool kept = keeper.Record(recordError);
    if (whole && j.Problem.isEmpty() && kept) {
      QFile::remove(j.Path);
    } else {
      const QString aside = SetAside(j.Path);
      // The first failure wins: the replay error, then the problem the journal already carried,
      // then the record error.
      QString why = !whole ? error : !j.Problem.isEmpty() ? j.Problem : recordError;
      prompts.ShowError(QStringLiteral("Not all of the journal could be restored: ") + why +
                        QStringLiteral("\r\nThe journal was kept as ") +
                        QDir::toNativeSeparators(aside.isEmpty() ? j.Path : aside));
    }
    // Partial restores count too, because the project stays open.
    ++restored;
    if (actions.Refill) actions.Refill();
  }
  return restored;
}
