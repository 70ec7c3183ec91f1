/*
 * Writes an edit that could not be saved as a new file in the first of three recovery folders that
 * can be made and written. The file is named from the note's title and the current second, and its
 * path can be kept in the settings so that the next start tells it once.
 */
#include "notes/recovery_copy.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "text/qt_codecs.h"
#include "notes/note_files.h"
#include "platform/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QCoreApplication>

namespace {

QStringList RecoveryFolders() {
  return {ProgramDataFolder() + QStringLiteral("恢复副本/"),
          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kavelin/恢复副本/"),
          QDir::tempPath() + QStringLiteral("/Kavelin-恢复副本/")};
}

// The settings file holds GBK: a title it cannot hold is not used in the name.
QString CopyName(const QString& notePath, int attempt) {
  QString title = NoteTitleOfPath(notePath);
  // An empty title, or one GBK cannot hold, gives way to a fixed name.
  if (title.isEmpty() || !GbkCanHold(title)) title = QStringLiteral("笔记");
  QString name = title + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // The first attempt has no suffix; attempt 2 adds " (3)" before ".txt".
  if (attempt > 0) name += QStringLiteral(" (%1)").arg(attempt + 1);
  return name + QStringLiteral(".txt");
}

}  // namespace

QString WriteRecoveryCopy(const QString& notePath, const QByteArray& bytes) {
  const std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (const QString& folder : RecoveryFolders()) {
    if (!EnsureFolder(folder)) continue;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const QString path = folder + CopyName(notePath, attempt);
      if (QFileInfo::exists(path)) continue;  // an earlier copy of the same second is kept
      if (WriteFileAtomic(path, data)) return path;
      // A failed write in one folder goes on to the next folder rather than trying further names
      // there.
      break;
    }
  }
  return QString();
}

void RememberRecoveryCopy(const QString& path) { WriteSetting(settings::kRecoveryCopy, path); }

QString TakeRememberedRecoveryCopy() {
  const QString path = ReadSetting(settings::kRecoveryCopy);
  // Clearing the setting once it is read means the message is shown on one start only.
  if (!path.isEmpty()) WriteSetting(settings::kRecoveryCopy, QString());
  return path;
}

QString RecoveryCopyMessage(const QString& path) {
  return QCoreApplication::translate("MainWindow", "上次退出时有一篇笔记未能保存，编辑的内容已另存到：\n%1")
      .arg(QDir::toNativeSeparators(path));
}
