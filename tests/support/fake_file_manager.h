#pragma once

#include "support/scoped_environment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Stands in for the desktop's file manager: PATH holds only a folder with an `xdg-open` that notes
// the folder it was asked to show (when `installed`) and an `xdg-mime` that names `folderApplication`
// as the application for folders (none when empty); XDG_CURRENT_DESKTOP is `desktop` (unset when
// empty). Everything comes back when the object goes.
class FakeFileManager {
 public:
  FakeFileManager(bool installed, const QString& folderApplication, const char* desktop);

  // The folder xdg-open was last asked to show; waits a while for it ("" when it never came).
  QString Shown() const;

 private:
  QTemporaryDir bin_;
  std::unique_ptr<ScopedEnvironment> path_;
  std::unique_ptr<ScopedEnvironment> desktop_;
};
