#include "platform/folder_opener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Outside a desktop session xdg-open opens a folder with the application set for folders, if any.
bool FolderApplicationSet() {
  if (!qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP")) return true;
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return false;
  QProcess query;
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  // A quick look-up; one that hangs counts as no answer.
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished();
    return false;
  }
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

bool OpenFolderInFileManager(const QString& folder) {
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty() || !FolderApplicationSet()) return false;
  return QProcess::startDetached(xdgOpen, {folder});
}
