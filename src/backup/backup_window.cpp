/*
 * Builds the backup window and the calls that start data and folder backups in the background.
 * OpenBackupWindow reuses a BackupWindow that is already a direct child of the owner, or lets
 * ShowToolWindow make one. Each folder dropped on that window calls StartFolderBackup with the
 * same owner. Both Start calls hand RunBackupWithProgress a job that first creates the folders the
 * backup will be written into, then packs, and names the file after FetchNetworkTime.
 */
#include "backup/backup_window.h"

#include "settings/folders.h"
#include "backup/backup_progress_window.h"
#include "backup/backup_writer.h"
#include "backup/network_time.h"
#include "platform/special_folders.h"
#include "shell/tool_window.h"
#include "text/line_breaks.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QCoreApplication>

QString BackupWindow::InstructionText() {
  return QCoreApplication::translate("Backup",
                                     "拖入目录到当前窗口,自动备份目录（含子目录）数据生成.ybf 文件 到桌面\r\n\r\n"
                                     "拖入ybf 文件到主界面，自动恢复原文件到原路径（自动创建目录）\r\n\r\n"
                                     "适合小型数据备份。");
}

BackupWindow::BackupWindow(QWidget* owner, std::function<void(const QString& path)> onFolderDropped)
    : QWidget(owner, Qt::Window) {
  setWindowTitle(QCoreApplication::translate("Backup", "备份窗口"));
  setObjectName(QStringLiteral("backupWindow"));
  textBox_ = new QPlainTextEdit(this);
  textBox_->setReadOnly(true);
  textBox_->setAccessibleName(QCoreApplication::translate("Backup", "备份窗口说明"));
  textBox_->setPlainText(WithLf(InstructionText()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(textBox_);
  resize(360, 180);
  // Registered as soon as the window exists, so dropping works as the text says.
  dropTarget_.Register(textBox_, std::move(onFolderDropped));
}

BackupWindow* OpenBackupWindow(QWidget* owner, const std::function<void(QWidget* window)>& prepare) {
  // QPointer reads null once the found window is deleted. Only direct children are searched, so a
  // null owner finds nothing.
  QPointer<BackupWindow> window =
      owner ? owner->findChild<BackupWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  return ShowToolWindow(window, [owner, &prepare] {
    // The callback captures the owner, not the new window, so each folder backup's progress is
    // shown over the owner.
    auto* made = new BackupWindow(owner, [owner](const QString& path) { StartFolderBackup(owner, path); });
    if (prepare) prepare(made);
    return made;
  });
}

ProgressRunner* StartDataBackup(QWidget* owner) {
  return RunBackupWithProgress(owner, [](const BackupStreamControl& control) {
    // The data backup goes to both the backup folder and the desktop, so both must exist before
    // its temporaries are opened; the folder backup at 232 needs only the desktop.
    EnsureFolder(BackupFolder());
    EnsureFolder(DesktopFolder());
    // The clock is a lambda so the network time is fetched only when MakeBackup names the finished
    // file.
    return MakeDataBackup([] { return FetchNetworkTime(); }, control);
  });
}

ProgressRunner* StartFolderBackup(QWidget* owner, const QString& path) {
  return RunBackupWithProgress(owner, [path](const BackupStreamControl& control) {
    EnsureFolder(DesktopFolder());
    return MakeFolderBackup(
        path, [] { return FetchNetworkTime(); }, control);
  });
}
