#pragma once

#include <QString>

class QWidget;

// Installs a file dropped on the editor when it belongs to the program's look; names compare exactly:
// - extension ".jpg", ".png" or ".bmp": copied to the data folder as "背景图" + extension, that path
//   stored under "背景图", and `backgroundWindow` (may be null) shows it;
// - name "color.ini": becomes the colour file (nothing is re-applied).
// The copy is whole or not made at all: a file that cannot be read changes nothing. Returns whether
// the path was one of these, whether or not its copy worked, so the caller knows it was taken.
bool InstallDroppedAppearanceFile(const QString& path, QWidget* backgroundWindow);
