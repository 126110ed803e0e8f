/*
 * Paths over 50 characters keep 21 leading and 26 trailing characters around three dots.
 */
#include "app/data/project_file.h"

QString ShortenPath(const QString& path) {
  constexpr qsizetype kMax = 50;
  if (path.size() <= kMax) return path;
  return path.left(21) + QStringLiteral("...") + path.right(26);
}
