#include "app/ui/main/first_start_size.h"

#include <QSettings>

#include "app/settings/settings_store.h"

QSize FirstStartSize(QPoint topLeft, QSize classic, QSize preferred, QSize frame,
                     QRect available) {
  const QRect outer(topLeft, preferred + frame);
  return available.contains(outer) ? preferred.expandedTo(classic) : classic;
}

bool MainWindowSizeStored(const TSettingsStore& store) {
  const QString location = store.Location();
  // The registry on Windows, an INI file elsewhere (also for an explicitly named file).
  const bool registry = location.startsWith(QLatin1String("\\HKEY")) ||
                        location.startsWith(QLatin1String("HKEY"));
  const QSettings stored(location, registry ? QSettings::NativeFormat : QSettings::IniFormat);
  return stored.contains(QStringLiteral("Width")) || stored.contains(QStringLiteral("Height"));
}
