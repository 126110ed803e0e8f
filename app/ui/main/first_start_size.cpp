#include "app/ui/main/first_start_size.h"

#include <QSettings>

#include "app/settings/settings_store.h"

QSize FirstStartSize(QPoint topLeft, QSize classic, QSize preferred, QSize frame,
                     QRect available) {
  if (!available.contains(topLeft)) return classic;
  // As much of the preferred size as the screen holds from the window's place.
  const QSize room(available.right() + 1 - topLeft.x(), available.bottom() + 1 - topLeft.y());
  return preferred.boundedTo(room - frame).expandedTo(classic);
}

bool MainWindowSizeStored(const TSettingsStore& store) {
  const QString location = store.Location();
  // The registry on Windows, an INI file elsewhere (also for an explicitly named file).
  const bool registry = location.startsWith(QLatin1String("\\HKEY")) ||
                        location.startsWith(QLatin1String("HKEY"));
  const QSettings stored(location, registry ? QSettings::NativeFormat : QSettings::IniFormat);
  return stored.contains(QStringLiteral("Width")) || stored.contains(QStringLiteral("Height"));
}
