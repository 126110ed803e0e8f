#include "app/settings/settings_store.h"

#include <QMetaType>
#include <QVariant>
#include "app/data/atomic_file.h"
#include "app/settings/ini_file_format.h"

namespace {

const char* const kHistoryGroup = "HistList";

bool IsNumberType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Integers are double words in the registry and decimal text in an INI file.
int ReadInteger(const QVariant& v, const QString& key) {
  if (IsNumberType(v)) return v.toInt();
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok, 10);
    if (ok) return value;
  }
  throw SettingsTypeError(key);
}

// Booleans are stored as 0 or 1; any other number reads as true. "true"/"false" are what
// QSettings itself writes for a bool, so a hand-edited file may hold them too.
bool ReadBoolean(const QVariant& v, const QString& key) {
  if (v.typeId() == QMetaType::QString) {
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
  }
  return ReadInteger(v, key) != 0;
}

QString ReadText(const QVariant& v, const QString& key) {
  if (v.typeId() == QMetaType::QString) return v.toString();
  // An unquoted comma in an INI value splits it into a list; the text is what was typed.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
  throw SettingsTypeError(key);
}

}  // namespace

SettingsTypeError::SettingsTypeError(const QString& key)
    : std::runtime_error(QStringLiteral("Invalid data type for '%1'").arg(key).toStdString()),
      key_(key) {}

namespace {

// The registry on Windows; elsewhere the native location, written by our checked INI writer.
std::unique_ptr<QSettings> NativeSettings() {
  auto native = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("TALMERIC"), QStringLiteral("XYLOMET"));
#ifdef Q_OS_WIN
  return native;
#else
  return std::make_unique<QSettings>(native->fileName(), IniFileFormat());
#endif
}

}  // namespace

TSettingsStore::TSettingsStore() : settings_(NativeSettings()) {}

TSettingsStore::TSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, IniFileFormat())) {}

TSettingsStore::~TSettingsStore() = default;

QString TSettingsStore::Location() const { return settings_->fileName(); }

void TSettingsStore::Load(TSettings& settings) const {
  TSettings defaults;
  for (const SettingKey& key : SettingKeys()) {
    if (!key.readAtLoad) continue;
    const QString name = QString::fromLatin1(key.name);
    const SettingRef target = key.ref(settings);
    const SettingRef fallback = key.ref(defaults);
    const QVariant stored = settings_->value(name);
    const bool present = stored.isValid();
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          const T& def = *std::get<T*>(fallback);
          if constexpr (std::is_same_v<T, int>) {
            *field = present ? ReadInteger(stored, name) : def;
          } else if constexpr (std::is_same_v<T, bool>) {
            *field = present ? ReadBoolean(stored, name) : def;
          } else {
            *field = present ? ReadText(stored, name) : def;
          }
        },
        target);
  }
}

void TSettingsStore::Save(const TSettings& settings) {
  TSettings copy = settings;  // the key table hands out references into a mutable object
  for (const SettingKey& key : SettingKeys()) {
    const QString name = QString::fromLatin1(key.name);
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) {
            settings_->setValue(name, *field ? 1 : 0);
          } else {
            settings_->setValue(name, *field);
          }
        },
        key.ref(copy));
  }
  Sync();
}

QStringList TSettingsStore::ReadHistory() const {
  QStringList files;
  settings_->beginGroup(QLatin1String(kHistoryGroup));
  for (int i = 0; i < kHistoryLength; ++i) {
    const QString file = settings_->value(QStringLiteral("File%1").arg(i)).toString();
    if (!file.isEmpty()) files << file;
  }
  settings_->endGroup();
  return files;
}

void TSettingsStore::WriteHistory(const QStringList& files) {
  settings_->remove(QLatin1String(kHistoryGroup));
  settings_->beginGroup(QLatin1String(kHistoryGroup));
  const int count = std::min<int>(static_cast<int>(files.size()), kHistoryLength);
  for (int i = 0; i < count; ++i) {
    settings_->setValue(QStringLiteral("File%1").arg(i), files[i]);
    settings_->setValue(QStringLiteral("Name%1").arg(i), files[i]);
  }
  settings_->endGroup();
  Sync();
}

void TSettingsStore::Sync() {
  settings_->sync();
  if (settings_->status() == QSettings::NoError && settings_->isWritable()) return;
  QString cause = LastIniWriteError();
#ifndef Q_OS_WIN
  // QSettings keeps no reason when it fails before writing (its lock file on a full disk, a
  // folder in the file's place). Writing the same keys ourselves either succeeds after all or
  // finds the reason.
  if (cause.isEmpty()) {
    QSettings::SettingsMap all;
    for (const QString& key : settings_->allKeys()) all.insert(key, settings_->value(key));
    AtomicFileWriter file(settings_->fileName());
    if (file.Open() && file.Write(IniText(all)) && file.Commit()) return;
    cause = file.ErrorString();
  }
#endif
  throw SettingsWriteError(QStringLiteral("Cannot write the settings to \"%1\". %2")
                               .arg(settings_->fileName(), cause)
                               .toStdString());
}
