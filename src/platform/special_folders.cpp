/*
 * Answers the user's folders from QStandardPaths, falling back to fixed names under the home
 * folder, and the executable's path; WithTrailingSlash gives every folder a trailing "/".
 */
#include "platform/special_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Empty means the default name; only SetProgramNameForTesting sets it.
QString programNameOverride;

QString WithTrailingSlash(QString path) {
  if (!path.endsWith('/')) path += '/';
  return path;
}

}  // namespace

QString DocumentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + "/Documents";
  return WithTrailingSlash(folder);
}

QString DesktopFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + "/Desktop";
  return WithTrailingSlash(folder);
}

QString ProgramName() { return programNameOverride.isEmpty() ? QStringLiteral("Kavelin") : programNameOverride; }

void SetProgramNameForTesting(const QString& name) { programNameOverride = name; }

QString ExecutablePath() {
  // applicationFilePath needs an application object; without one, or when it gives nothing, the
  // canonical path of /proc/self/exe is used, with links resolved.
  QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  if (path.isEmpty()) path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return path;
}

QString ExecutableFolder() { return WithTrailingSlash(QFileInfo(ExecutablePath()).absolutePath()); }
