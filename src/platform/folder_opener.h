#pragma once

#include <QString>

// Shows `folder` in the desktop's file manager, through xdg-open started on its own (it outlives
// the program). False when there is none to show it: xdg-open is not installed, or outside a
// desktop session no application is set for folders (xdg-open would then fail with only a line on
// its standard error).
bool OpenFolderInFileManager(const QString& folder);
