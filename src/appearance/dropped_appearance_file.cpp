#include "appearance/dropped_appearance_file.h"

#include "appearance/background_window.h"
#include "appearance/picture_limits.h"
#include "objects/dropped_file_name.h"
#include "platform/file_io.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QWidget>
#include <QCoreApplication>

namespace {

// The dropped bytes go to `target` whole or not at all; a file that cannot be read changes nothing
// (in particular, dropping the very file that is installed does not empty it).
bool CopyDroppedFile(const QString& from, const QString& target) {
  std::optional<QByteArray> bytes = ReadWholeFile(from);
  if (!bytes) return false;
  return WriteFileAtomic(target, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

// True when the bytes decode to a picture, within the reader's memory limit.
bool IsShowablePicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return !reader.read().isNull();
}

DroppedAppearance InstallBackgroundImage(const QString& path, const QString& extension, QWidget* backgroundWindow) {
  // Every later start would refuse it too.
  const std::optional<FileStamp> stamp = StampOfFile(path);
  if (stamp && PictureFileTooLarge(stamp->size)) return DroppedAppearance::PictureTooLarge;
  std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return DroppedAppearance::PictureNotInstalled;
  if (PictureHasTooManyPixels(*bytes)) return DroppedAppearance::PictureTooLarge;
  // A file that only carries a picture's name would replace the picture in use with an empty window.
  if (!IsShowablePicture(*bytes)) return DroppedAppearance::PictureUnreadable;
  QString copy = ProgramDataFolder() + QStringLiteral("背景图") + extension;
  if (!WriteFileAtomic(copy, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size()))) ||
      !WriteSetting(settings::kBackgroundImage, copy))
    return DroppedAppearance::PictureNotInstalled;
  // The window shows what the setting names now, read back as every later start will read it.
  if (auto* window = qobject_cast<BackgroundWindow*>(backgroundWindow)) LoadStoredBackgroundPicture(window);
  return DroppedAppearance::PictureInstalled;
}

}  // namespace

DroppedAppearance InstallDroppedAppearanceFile(const QString& path, QWidget* backgroundWindow) {
  const QString extension = DroppedFileExtension(path);
  if (extension == QLatin1String(".jpg") || extension == QLatin1String(".png") || extension == QLatin1String(".bmp")) {
    return InstallBackgroundImage(path, extension, backgroundWindow);
  }
  if (DroppedFileName(path) == QLatin1String("color.ini")) {
    return CopyDroppedFile(path, ColourFilePath()) ? DroppedAppearance::ColoursInstalled
                                                   : DroppedAppearance::ColoursNotInstalled;
  }
  return DroppedAppearance::NotAppearance;
}

QString DroppedAppearanceNotice(DroppedAppearance result, const QString& path, bool backgroundShown) {
  const QString shownPath = QDir::toNativeSeparators(path);
  switch (result) {
    case DroppedAppearance::PictureInstalled:
      if (backgroundShown) return {};
      return QCoreApplication::translate("Appearance",
                                         "背景图已更换，但背景窗口未显示：在“界面”菜单中勾选“背景窗口”即可看到。");
    case DroppedAppearance::PictureNotInstalled:
      return QCoreApplication::translate("Appearance", "背景图未能更换：无法读取或保存“%1”。").arg(shownPath);
    case DroppedAppearance::PictureUnreadable:
      return QCoreApplication::translate("Appearance", "背景图未能更换：“%1”不是可以显示的图片。").arg(shownPath);
    case DroppedAppearance::PictureTooLarge:
      return QCoreApplication::translate("Appearance",
                                         "背景图未能更换：“%1”太大（图片文件最大 %2 MB，最多 %3 × %3 像素）。")
          .arg(shownPath, QString::number(kLargestPictureFile >> 20), QString::number(kPictureSide));
    case DroppedAppearance::ColoursNotInstalled:
      return QCoreApplication::translate("Appearance", "配色文件未能导入：无法读取或保存“%1”。").arg(shownPath);
    case DroppedAppearance::ColoursInstalled:
    case DroppedAppearance::NotAppearance:
      break;
  }
  return {};
}
