/*
 * Keeps the recent-projects list in memory, trimmed to kMaxEntries when read from the store and
 * after each Add; Save writes it back.
 */
#include "app/ui/main/recent_files.h"

#include "app/settings/settings_store.h"

TRecentFiles::TRecentFiles(TSettingsStore& store) : store_(store), files_(store.ReadHistory()) {
  while (files_.size() > kMaxEntries) files_.removeLast();
}

void TRecentFiles::Add(const QString& fileName) {
  files_.removeAll(fileName);
  files_.prepend(fileName);
  while (files_.size() > kMaxEntries) files_.removeLast();
}

void TRecentFiles::Save() { store_.WriteHistory(files_); }
