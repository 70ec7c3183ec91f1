/*
 * Opens the paths a start was given, one after another, and gathers those not opened as notes into
 * one warning box shown after the loop.
 */
#include "program/given_files.h"

#include "backup/dropped_file.h"
#include "notes/main_window.h"
#include "shell/message_boxes.h"

#include <QFileInfo>
#include <QCoreApplication>

namespace {

constexpr int kWarningStyle = 0x30;

}  // namespace

QString UnopenedFilesMessage(const QStringList& missing, const QStringList& folders) {
  QStringList lines;
  for (const QString& path : missing) lines << QCoreApplication::translate("Program", "找不到文件：%1").arg(path);
  for (const QString& path : folders)
    lines << QCoreApplication::translate("Program", "这是文件夹，不是文件：%1").arg(path);
  if (lines.isEmpty()) return QString();
  return QCoreApplication::translate("Program", "以下路径没有作为笔记打开：\n") + lines.join(QLatin1Char('\n'));
}

void OpenGivenFiles(MainWindow& window, const QStringList& absolutePaths) {
  QStringList missing;
  QStringList folders;
  for (const QString& path : absolutePaths) {
    const QFileInfo file(path);
    // Folders are sorted out first, since a folder also exists.
    if (file.isDir()) {
      folders << path;
    } else if (!file.exists()) {
      missing << path;
    } else if (!HandleDroppedBackup(path, &window) && !window.OpenNoteFile(path)) {
      break;
    }
  }
  const QString message = UnopenedFilesMessage(missing, folders);
  if (!message.isEmpty())
    ReminderBox(message, kWarningStyle, QCoreApplication::translate("Program", "打开文件"), &window, 0);
}
