#pragma once
// At start: offers back what journals left behind hold, one project at a time.
#include <QString>
#include <functional>

class TJournalKeeper;
class TProject;
class UserPrompts;

struct TRestoreActions {
  // Opens the project file into a new current project; null when it cannot be read (the
  // opener has told the user why).
  std::function<TProject*(const QString& fileName)> OpenProjectFile;
  // A new current project that no file holds, labelled as it was.
  std::function<TProject*(const QString& label)> NewProject;
  std::function<void()> Refill;  // the project window's trees
};

// Asks for each abandoned journal in the keeper's folder whether to restore it. Yes reopens the
// project and replays the journal on it, so it holds what a save at the moment of the crash
// would have written, marked changed; No keeps the journal aside under a dated name. Returns
// the number of projects restored.
int OfferAbandonedJournals(TJournalKeeper& keeper, UserPrompts& prompts,
                           const TRestoreActions& actions);
