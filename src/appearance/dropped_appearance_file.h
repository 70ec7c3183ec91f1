#pragma once

#include <QString>

class QWidget;

// Installs a file dropped on the editor when it belongs to the program's look; names compare exactly:
// - extension ".jpg", ".png" or ".bmp": copied to the data folder as "背景图" + extension, that path
//   stored under "背景图", and `backgroundWindow` (may be null) shows it;
// - name "color.ini": becomes the colour file (nothing is re-applied).
// The copy is whole or not made at all: a file that cannot be read or copied changes nothing, and
// neither does a picture file whose bytes are not a picture that can be shown (the picture in use
// and its copy stay).
// Anything but NotAppearance means the file was taken, whether or not its copy worked.
enum class DroppedAppearance {
  NotAppearance,  // neither a picture nor "color.ini": left for the other drop handlers
  PictureInstalled,
  PictureNotInstalled,
  PictureUnreadable,  // read, but not a picture that can be shown: nothing changed
  PictureTooLarge,    // a larger file or picture than the program takes (picture_limits.h): nothing changed
  ColoursInstalled,
  ColoursNotInstalled,
};
DroppedAppearance InstallDroppedAppearanceFile(const QString& path, QWidget* backgroundWindow);

// What the status bar says after the drop of `path` ("" for nothing): that a new picture is in
// place but the background window is not shown (else the drop would seem to do nothing), or that
// the file could not be taken.
QString DroppedAppearanceNotice(DroppedAppearance result, const QString& path, bool backgroundShown);
