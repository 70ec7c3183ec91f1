#pragma once

#include <QString>

class QWidget;

// What a dropped file acts on: the main window (owner of the confirmation message) and the
// background window whose picture a dropped image replaces. Either may be null.
struct DroppedFileContext {
  QWidget* owner = nullptr;
  QWidget* backgroundWindow = nullptr;
};

// Handles one path dropped on the editor; the first matching case runs, comparisons are exact:
// - extension ".jpg", ".png" or ".bmp": copied to the data folder as "背景图" + extension, that path
//   stored under "背景图", and the background window shows it;
// - name "color.ini": becomes the colour file (nothing is re-applied);
// - extension ".ybf": a data backup, restored after the user confirms, then the program restarts;
// - extension ".ybfs": a folder backup, restored after the user confirms.
// Anything else does nothing. A backup is read and written on a worker, and its outcome is shown (see
// RestoreDroppedBackup); one that cannot be read, or is not a backup, changes nothing. Once a data
// restore was started, later paths of the same drop are ignored.
void HandleDroppedFile(const QString& path, const DroppedFileContext& context = {});

// The extension as the drop handler sees it: from the last "." of the last path component, dot
// included; empty when that component has no dot.
QString DroppedFileExtension(const QString& path);

// "恢复数据": opens the backup folder in the system file manager, for dragging a backup onto the
// editor.
void OpenBackupFolder();

// Tests drop several files in one process: forget that a restart was asked for (and let notes be
// saved again).
void ResetDroppedFileStateForTesting();
