#include "app/shell/data_reset.h"

#include "app/shell/folders.h"
#include "app/shell/message_boxes.h"
#include "app/shell/note_saving_switch.h"
#include "app/shell/restart.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Read-only files would stop removeRecursively(); make every file writable first.
void ClearReadOnlyFlags(const QString& folder) {
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString file = it.next();
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
  }
}

}  // namespace

void ClearAllData(QWidget* owner) {
  // The open note is not written back into the folder being emptied, now or when the program closes.
  StopSavingNotes();
  QString folder = ProgramDataFolder();
  ClearReadOnlyFlags(folder);
  QDir(folder).removeRecursively();
  if (QFileInfo::exists(folder)) return;
  ReminderBox(QStringLiteral("已成功清空数据"), 0, QStringLiteral("提示"), owner, 2500);
  Restart();
}

void ResetConfiguration(QWidget* owner, const std::function<void()>& beforeRestart) {
  if (!AskYesNo(QStringLiteral("是否删除所有配置文件并重启？并不会影响您的本地笔记"), QStringLiteral("提示"), owner))
    return;
  QFile::remove(SettingsFilePath());
  QFile::remove(ColourFilePath());
  if (beforeRestart) beforeRestart();
  Restart();
}
