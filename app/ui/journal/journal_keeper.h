#pragma once
// Keeps a measuring journal for every open project: whatever changed in its records since its
// last successful save is appended to its journal file and forced to the disk, so a crash, a
// power cut or a killed program loses no ring that was heard. A save or a deliberate close
// removes the journal; what is left behind at the next start was not closed properly.
#include <QString>
#include <memory>
#include <vector>

#include "app/journal/project_changes.h"

namespace journal {
class JournalWriter;
}
class TProject;
struct TProjectState;

class TJournalKeeper {
 public:
  static constexpr const char* kSuffix = ".journal";

  // `folder`: where the journals live; created when the first one is written.
  TJournalKeeper(TProjectState& projects, QString folder);
  ~TJournalKeeper();
  TJournalKeeper(const TJournalKeeper&) = delete;
  TJournalKeeper& operator=(const TJournalKeeper&) = delete;

  // The user's data folder for journals.
  static QString DefaultFolder();
  const QString& Folder() const { return folder_; }

  // The project was just read from its file: what it holds is on the disk already.
  void Opened(const TProject& project);
  // A new project that no file holds: everything in it is a change to record.
  void Created(const TProject& project);
  // The project was saved with success: its journal goes, the saved state is the new base
  // (when nothing changed during the save; else the journal starts over from an empty project).
  void Saved(const TProject& project);
  // The user closed the project on purpose (or ended the program): its journal goes.
  void Forget(const TProject* project);
  void ForgetAll();

  // Appends what changed in every open project since the last call and forces it to the disk;
  // projects closed meanwhile lose their journal. Projects not announced are taken as they
  // are. False with the error (the journal's file and the cause) when a journal could not be
  // written; the changes are offered again at the next call.
  bool Record(QString& error);

  // What changed in the project since its last save; null for a project not kept.
  const TProjectChanges* Changes(const TProject* project) const;
  // The journal file of the project, empty while nothing was recorded.
  QString JournalPath(const TProject* project) const;

 private:
  struct Entry;
  Entry& EntryFor(const TProject& project);
  Entry* Find(const TProject* project) const;
  void Remove(Entry& entry);
  bool Write(Entry& entry, const TProject& project, QString& error);

  TProjectState& projects_;
  QString folder_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int created_ = 0;  // journals created by this program, for unique names
};
