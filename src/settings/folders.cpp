/*
 * Builds the program's data paths by joining fixed names onto the documents folder, anew on each
 * call, and creates missing folders along a path.
 */
#include "settings/folders.h"

#include "platform/file_system.h"
#include "platform/special_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DataRoot() { return DocumentsFolder() + QStringLiteral("morvek/soft/"); }
QString ProgramDataFolder() { return DataRoot() + QStringLiteral("Kavelin/"); }
QString LocalNotesFolder() { return ProgramDataFolder() + QStringLiteral("本地笔记/"); }
QString BackupFolder() { return ProgramDataFolder() + QStringLiteral("备份文件/"); }
QString SettingsFilePath() { return ProgramDataFolder() + QStringLiteral("Kavelin.ini"); }
QString ColourFilePath() { return ProgramDataFolder() + QStringLiteral("color.ini"); }
QString TempNotePath() { return DataRoot() + QStringLiteral("temp.txt"); }

QString NamedSettingsPath() {
  return DataRoot() + ProgramName() + QLatin1Char('/') + ProgramName() + QStringLiteral(".ini");
}

bool EnsureFolder(const QString& path) {
  if (path.isEmpty()) return false;
  // Each folder along the path, outermost first; one that exists already refuses quietly.
  const QByteArray name = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  // Starting at index 1 skips a leading root slash: for "/a/b/c" this makes "/a" then "/a/b", and
  // the call below makes "/a/b/c". Mkdir results are ignored; only the final stat and directory
  // check decide.
  for (qsizetype slash = name.indexOf('/', 1); slash > 0; slash = name.indexOf('/', slash + 1))
    Files().Mkdir(name.left(slash).constData(), 0777);
  Files().Mkdir(name.constData(), 0777);
  struct stat info {};
  return Files().Stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
