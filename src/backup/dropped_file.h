#pragma once

#include <QString>

class QWidget;

// Restores a backup dropped on the editor; names compare exactly:
// - extension ".ybf": a data backup, restored after the user confirms, then the program restarts;
// - extension ".ybfs": a folder backup, restored after the user confirms.
// Returns false, doing nothing, for any other name. A backup is read and written on a worker, and its
// outcome is shown over `owner` (see RestoreDroppedBackup); one that cannot be read, or is not a
// backup, changes nothing. Once a data restore was started, later paths are ignored (returns true).
bool HandleDroppedBackup(const QString& path, QWidget* owner);

// True from the start of a dropped data restore until it fails: the program restarts once it is
// written, so the rest of that drop is left alone, whatever it holds.
bool DroppedDataRestorePending();

// "恢复数据": opens the backup folder in the system file manager, for dragging a backup onto the
// editor; with no file manager a message box names the folder.
void OpenBackupFolder();

// Tests drop several files in one process: forget that a restart was asked for (and let notes be
// saved again).
void ResetDroppedFileStateForTesting();
