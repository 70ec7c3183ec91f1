#include "backup/dropped_file.h"

#include "appearance/background_window.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/note_saving_switch.h"
#include "shell/restart.h"
#include "backup/background_backups.h"
#include "backup/backup_format.h"
#include "backup/window_restore.h"
#include "platform/file_io.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

bool restartRequested = false;

QString LastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The dropped bytes go to `target` whole or not at all; a file that cannot be read changes nothing
// (in particular, dropping the very file that is installed does not empty it).
bool CopyDroppedFile(const QString& from, const QString& target) {
  std::optional<QByteArray> bytes = ReadWholeFile(from);
  if (!bytes) return false;
  return WriteFileAtomic(target, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

void InstallBackgroundImage(const QString& path, const QString& extension, QWidget* backgroundWindow) {
  QString copy = ProgramDataFolder() + QStringLiteral("背景图") + extension;
  if (!CopyDroppedFile(path, copy)) return;
  WriteSetting(keys::kBackgroundImage, copy);
  // The window shows what the setting names now, read back as every later start will read it.
  if (auto* window = qobject_cast<BackgroundWindow*>(backgroundWindow)) LoadStoredBackgroundPicture(window);
}

}  // namespace

QString DroppedFileExtension(const QString& path) {
  QString name = LastComponent(path);
  int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

void HandleDroppedFile(const QString& path, const DroppedFileContext& context) {
  // A data restore ends the process; the rest of that drop is never handled.
  if (restartRequested) return;
  const QString extension = DroppedFileExtension(path);
  if (extension == QLatin1String(".jpg") || extension == QLatin1String(".png") || extension == QLatin1String(".bmp")) {
    InstallBackgroundImage(path, extension, context.backgroundWindow);
  } else if (LastComponent(path) == QLatin1String("color.ini")) {
    CopyDroppedFile(path, ColourFilePath());
  } else if (extension == QLatin1String(kDataBackupExtension)) {
    // The rest of the drop waits for no restart: it is dropped, as a restart would drop it.
    restartRequested = true;
    RestoreDroppedBackup(path, true, context.owner, [](bool written) {
      if (!written) {
        restartRequested = false;
        return;
      }
      // A backup still being made would only leave its temporary behind.
      CancelBackgroundBackups();
      Restart();
    });
  } else if (extension == QLatin1String(kFolderBackupExtension)) {
    RestoreDroppedBackup(path, false, context.owner, {});
  }
}

void OpenBackupFolder() { QDesktopServices::openUrl(QUrl::fromLocalFile(BackupFolder())); }

void ResetDroppedFileStateForTesting() {
  restartRequested = false;
  ResumeSavingNotesForTesting();
}
