#pragma once
// Journals left behind by a program that did not close properly: finding them, what they say,
// and setting a declined one aside.
#include <QString>
#include <vector>

#include "app/journal/journal_records.h"

struct TAbandonedJournal {
  QString Path;
  QString ProjectFile;  // the file the project was last read from or saved to; empty: none
  QString Label;        // how the project was known: its path or "New Project"
  std::vector<journal::Change> Changes;  // in order, without the header
  int RingsMeasured = 0;  // measurements added since the last save, less those removed
  QString Problem;        // why some of it could not be read (a torn or damaged tail); empty: none
};

// Every journal in the folder that no running program holds, oldest first. Files that are no
// journal at all are left alone.
std::vector<TAbandonedJournal> FindAbandonedJournals(const QString& folder);

// "XYLOMET was not closed properly. Restore the N rings measured in project P since it was
// last saved?"
QString RestoreQuestion(const TAbandonedJournal& journal);

// Renames the journal so it is no longer offered but stays on the disk, dated with the moment
// it was declined. Returns the new path, empty when it could not be renamed.
QString SetAside(const QString& path);
