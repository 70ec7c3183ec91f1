/*
 * Opens a folder in the file manager, falling back to an information box that names the folder
 * with native separators.
 */
#include "shell/show_folder.h"

#include "platform/folder_opener.h"
#include "shell/message_boxes.h"

#include <QDir>
#include <QCoreApplication>

namespace {
constexpr int kBoxInformation = 0x40;
}  // namespace

QString NoFileManagerMessage(const QString& folder) {
  return QCoreApplication::translate("ShowFolder", "没有找到可以打开文件夹的文件管理器。\n文件夹位于：%1")
      .arg(QDir::toNativeSeparators(folder));
}

void ShowFolder(const QString& folder) {
  if (OpenFolderInFileManager(folder)) return;
  // Time-out 0 keeps the box open until the user closes it.
  ReminderBox(NoFileManagerMessage(folder), kBoxInformation, QCoreApplication::translate("ShowFolder", "提示"), nullptr,
              0);
}
