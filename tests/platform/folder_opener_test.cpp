#include "platform/folder_opener.h"
#include "support/fake_file_manager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// xdg-open is asked to show the folder exactly when it can: installed, and inside a desktop session
// or with an application set for folders.
TEST(OpenFolderInFileManager, OnlyWhenThereIsOneToShowIt) {
  struct Case {
    const char* what;
    bool installed;
    const char* folderApplication;
    const char* desktop;
    bool opens;
  } cases[] = {
      {"no xdg-open", false, "pcmanfm.desktop", "XFCE", false},
      {"outside a desktop, nothing set for folders", true, "", "", false},
      {"outside a desktop, an application set for folders", true, "pcmanfm.desktop", "", true},
      {"in a desktop session", true, "", "XFCE", true},
  };
  QTemporaryDir folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileManager fileManager(c.installed, QString::fromLatin1(c.folderApplication), c.desktop);
    EXPECT_EQ(OpenFolderInFileManager(folder.path()), c.opens);
    if (c.opens) {
      EXPECT_EQ(fileManager.Shown(), folder.path());
    }
  }
}

}  // namespace
