#pragma once
// The recent-projects list: full file names, newest first, at most four. It is loaded from the
// settings store when created and written back only when told (at close).
#include <QStringList>

class TSettingsStore;

class TRecentFiles {
 public:
  static constexpr int kMaxEntries = 4;

  explicit TRecentFiles(TSettingsStore& store);

  const QStringList& Files() const { return files_; }
  // Puts the file first; an entry already in the list moves up instead of appearing twice.
  void Add(const QString& fileName);
  void Save();

 private:
  TSettingsStore& store_;
  QStringList files_;
};
