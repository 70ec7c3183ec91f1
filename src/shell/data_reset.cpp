#include "shell/data_reset.h"

#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/note_saving_switch.h"
#include "shell/restart.h"
#include "platform/trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

namespace {

constexpr int kStyleError = 0x10;

// Moves the data folder out of the way; an empty text when it went, else why it stayed.
QString MoveDataFolderAway(const QString& folder) {
  const TrashOutcome trashed = MoveToTrash(folder);
  if (trashed.moved) return QString();
  // No trash here (no data folder for it, another device): keep the data beside, under a new name.
  const QString aside =
      SetAsideFolderName(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
  if (QDir().rename(folder, aside)) return QString();
  return trashed.reason;
}

}  // namespace

QString SetAsideFolderName(const QString& folder, const QString& stamp) {
  const QString base = folder + QStringLiteral("-cleared-") + stamp;
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + QLatin1Char('-') + QString::number(n);
  return name;
}

void ClearAllData(QWidget* owner) {
  // The open note is not written back into the folder being moved away, now or when the program closes.
  StopSavingNotes();
  QString folder = ProgramDataFolder();
  if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  const QString reason = QFileInfo::exists(folder) ? MoveDataFolderAway(folder) : QString();
  if (reason.isEmpty()) {
    ReminderBox(QCoreApplication::translate("DataReset", "已成功清空数据"), 0,
                QCoreApplication::translate("DataReset", "提示"), owner, 2500);
  } else {
    // Writing stopped for good above: a restart brings the program back with the data untouched.
    ReminderBox(QCoreApplication::translate("DataReset", "清空数据失败：%1\n数据未改动，程序将重新启动。").arg(reason),
                kStyleError, QCoreApplication::translate("DataReset", "提示"), owner, 0);
  }
  Restart();
}

void ResetConfiguration(QWidget* owner, const std::function<void()>& beforeRestart) {
  if (!AskYesNo(QCoreApplication::translate("DataReset", "是否删除所有配置文件并重启？并不会影响您的本地笔记"),
                QCoreApplication::translate("DataReset", "提示"), owner))
    return;
  QFile::remove(SettingsFilePath());
  QFile::remove(ColourFilePath());
  if (beforeRestart) beforeRestart();
  Restart();
}
