#include "backup/dropped_file.h"

#include "settings/folders.h"
#include "shell/note_saving_switch.h"
#include "shell/restart.h"
#include "shell/show_folder.h"
#include "backup/background_backups.h"
#include "backup/backup_format.h"
#include "backup/window_restore.h"
#include "objects/dropped_file_name.h"

namespace {

bool restartRequested = false;

}  // namespace

bool DroppedDataRestorePending() { return restartRequested; }

bool HandleDroppedBackup(const QString& path, QWidget* owner) {
  // A data restore ends the process; the rest of that drop is never handled.
  if (restartRequested) return true;
  const QString extension = DroppedFileExtension(path);
  if (extension == QLatin1String(kDataBackupExtension)) {
    // The rest of the drop waits for no restart: it is dropped, as a restart would drop it.
    restartRequested = true;
    RestoreDroppedBackup(path, true, owner, [](bool written) {
      if (!written) {
        restartRequested = false;
        return;
      }
      // A backup still being made would only leave its temporary behind.
      CancelBackgroundBackups();
      Restart();
    });
    return true;
  }
  if (extension == QLatin1String(kFolderBackupExtension)) {
    RestoreDroppedBackup(path, false, owner, {});
    return true;
  }
  return false;
}

void OpenBackupFolder() { ShowFolder(BackupFolder()); }

void ResetDroppedFileStateForTesting() {
  restartRequested = false;
  ResumeSavingNotesForTesting();
}
