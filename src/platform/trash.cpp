#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QCoreApplication>

namespace {

// The home trash, made when missing; empty when it cannot be had. Qt makes only the last level, so a
// fresh account without a data folder would be refused; worse, when Qt finds no trash folder at all
// it trashes into the current working folder (Qt 6.4). So the home trash must exist before every
// call: then Qt's search always ends in a real trash.
QString HomeTrash() {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) return QString();
  const QString trash = dataHome + QStringLiteral("/Trash");
  if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info")))
    return QString();
  return trash;
}

}  // namespace

TrashOutcome MoveToTrash(const QString& path) {
  QString target = path;
  while (target.size() > 1 && target.endsWith(QLatin1Char('/'))) target.chop(1);  // a folder given as "x/"
  if (!QFileInfo::exists(target)) return {false, QCoreApplication::translate("FileErrors", "文件不存在")};
  const QString homeTrash = HomeTrash();
  if (homeTrash.isEmpty()) return {false, QCoreApplication::translate("FileErrors", "无法建立回收站文件夹")};
  QFile item(target);
  if (item.moveToTrash()) return {true, QString()};
  QString reason = item.errorString();
  if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
    reason = QCoreApplication::translate("FileErrors", "无法移到回收站");
  return {false, reason};
}
