#pragma once
// The persistent home of TSettings: QSettings for organisation "TALMERIC", application
// "XYLOMET" in the native format (the registry on Windows, an INI file on Linux, written with
// every write checked: ini_file_format.h), with the
// recent-projects list in its subgroup "HistList". Tests redirect it with QSettings::setPath
// or hand it an explicit INI file.
#include "app/settings/settings.h"

#include <QSettings>
#include <QStringList>

#include <memory>
#include <stdexcept>

// A stored value that cannot be read as its key's type; names the key.
class SettingsTypeError : public std::runtime_error {
 public:
  explicit SettingsTypeError(const QString& key);
  const QString& Key() const { return key_; }

 private:
  QString key_;
};

// A value that could not be written (the store is read-only or its file cannot be saved).
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSettingsStore {
 public:
  static constexpr int kHistoryLength = 4;

  // The user's native store.
  TSettingsStore();
  // An explicit INI file (tests, portable installs).
  explicit TSettingsStore(const QString& iniFile);
  ~TSettingsStore();

  // Reads every key of SettingKeys() marked for reading, in order, into `settings`; a missing
  // key yields its default. A value of the wrong type throws SettingsTypeError at that key:
  // keys read before it keep their loaded values, the rest keep what `settings` held.
  void Load(TSettings& settings) const;
  // Writes every key from `settings` (integers and Booleans as numbers, texts as text).
  void Save(const TSettings& settings);

  // The recent project files, newest first, as stored ("File0".."File3").
  QStringList ReadHistory() const;
  // Replaces the stored list (at most kHistoryLength entries), deleting surplus entries.
  void WriteHistory(const QStringList& files);

  // True when the store holds a value under the key (a setting saved by an earlier run).
  bool Contains(const QString& key) const { return settings_->contains(key); }

  // The file the store lives in (the registry path on Windows).
  QString Location() const;

 private:
  void Sync();

  std::unique_ptr<QSettings> settings_;
};
