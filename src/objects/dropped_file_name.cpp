/*
 * Splits out a path's last component and its extension: "/a/b.tar.gz" gives "b.tar.gz" and ".gz".
 */
#include "objects/dropped_file_name.h"

QString DroppedFileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString DroppedFileExtension(const QString& path) {
  QString name = DroppedFileName(path);
  int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}
