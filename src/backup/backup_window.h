#pragma once

#include "objects/file_drop_target.h"

#include <QString>
#include <QWidget>
#include <functional>

class ProgressRunner;
class QPlainTextEdit;

// "备份窗口": a small window beside the main window with one text box that explains what to do.
// Every folder dropped on the text box is handed to `onFolderDropped`, one call per dropped path in
// drop order; the drop is accepted from the moment the window exists.
class BackupWindow : public QWidget {
  Q_OBJECT

 public:
  // The instruction text in the interface language, line breaks as CR LF.
  static QString InstructionText();

  BackupWindow(QWidget* owner, std::function<void(const QString& path)> onFolderDropped);

  QPlainTextEdit* textBox() const { return textBox_; }

 private:
  QPlainTextEdit* textBox_ = nullptr;
  FileDropTarget dropTarget_;
};

// "备份其他": shows the backup window of `owner`, creating it on first use and handing the new window
// to `prepare` (the stored window transparency), if given. Each dropped path becomes a folder backup
// on the desktop, made in the background.
BackupWindow* OpenBackupWindow(QWidget* owner, const std::function<void(QWidget* window)>& prepare = {});

// "备份数据": the data backup, made in the background (into the backup folder and onto the desktop),
// its progress and outcome shown over `owner`.
ProgressRunner* StartDataBackup(QWidget* owner);
// The folder backup of one dropped path, made in the background, shown the same way.
ProgressRunner* StartFolderBackup(QWidget* owner, const QString& path);
