/*
 * Connects the main window's backup menu items to starting a data backup, opening the backup
 * window and opening the backup folder.
 */
#include "backup/backup_window.h"
#include "backup/dropped_file.h"
#include "program/feature_wiring.h"
#include "program/menu_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"

// "扩展" → "备份数据", "备份其他", "恢复数据".
void WireBackup(MainWindow& window) {
  MainWindow* main = &window;
  OnMenuItem(window, items::kBackupData, [main] { StartDataBackup(main); });
  OnMenuItem(window, items::kBackupOther, [main] {
    OpenBackupWindow(main, [main](QWidget* created) {
      // The created window gets transparency only when that hook has been set.
      if (main->hooks().applyTransparency) main->hooks().applyTransparency(created);
    });
  });
  OnMenuItem(window, items::kRestoreData, [] { OpenBackupFolder(); });
}
