#include "appearance/dropped_appearance_file.h"

#include "appearance/background_window.h"
#include "objects/dropped_file_name.h"
#include "platform/file_io.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QWidget>

namespace {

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
  WriteSetting(settings::kBackgroundImage, copy);
  // The window shows what the setting names now, read back as every later start will read it.
  if (auto* window = qobject_cast<BackgroundWindow*>(backgroundWindow)) LoadStoredBackgroundPicture(window);
}

}  // namespace

bool InstallDroppedAppearanceFile(const QString& path, QWidget* backgroundWindow) {
  const QString extension = DroppedFileExtension(path);
  if (extension == QLatin1String(".jpg") || extension == QLatin1String(".png") || extension == QLatin1String(".bmp")) {
    InstallBackgroundImage(path, extension, backgroundWindow);
    return true;
  }
  if (DroppedFileName(path) == QLatin1String("color.ini")) {
    CopyDroppedFile(path, ColourFilePath());
    return true;
  }
  return false;
}
