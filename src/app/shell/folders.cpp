/*
 * Builds each data path from the Documents folder: a shared root, the program folder under it, and
 * the files and folders inside. Folder paths built here end with a slash, so names are appended
 * directly.
 */
#include "app/shell/folders.h"

#include "platform/special_folders.h"

#include <QDir>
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

// False on an empty path; otherwise true only when a folder exists there afterwards, whether made
// now or already present.
bool EnsureFolder(const QString& path) {
  if (path.isEmpty()) return false;
  QDir().mkpath(path);
  return QFileInfo(path).isDir();
}
