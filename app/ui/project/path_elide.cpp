#include "app/ui/project/path_elide.h"

#include <QFontMetrics>
#include <algorithm>

QString ElideFolder(const QString& text, int folderLength, const QFontMetrics& metrics, int width) {
  if (folderLength <= 0 || metrics.horizontalAdvance(text) <= width) return text;
  const QString folder = text.left(folderLength);
  const QString tail = text.mid(folderLength);
  const int room = width - metrics.horizontalAdvance(tail);
  const QString shortened = metrics.elidedText(folder, Qt::ElideMiddle, std::max(room, 0));
  // Without room even for an ellipsis the name alone is shown; the view cuts it if it must.
  return shortened + tail;
}

int FolderLength(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return static_cast<int>(slash + 1);
}
