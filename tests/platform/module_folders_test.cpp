// Where modules are looked for: the installed folder beside the program's folder, a build tree's
// note, the environment's folder first; and what a missing module says.
#include "platform/module_folders.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

TEST(ModuleFolders, EnvironmentFirstThenInstalledFolderThenTheBuildNote) {
  QTemporaryDir tree;
  const std::string bin = tree.path().toStdString() + "/bin";
  const std::string installed = InstalledModuleFolder(bin);
  const std::string noteFile = bin + "/" + kModuleFolderNoteName;

  struct Case {
    const char* environment;
    const char* note;  // nullptr: no note beside the program
    Folders expected;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, {installed}},
      {"/from/env", "/build\n", {"/from/env", installed, "/build"}},
      // An empty variable is no folder; the note's first line only, without its line break.
      {"", "/build\r\nsecond line\n", {installed, "/build"}},
      {nullptr, "/build", {installed, "/build"}},
      // A folder named twice is searched once, in its first place.
      {"/build", "/build\n", {"/build", installed}},
      {nullptr, "", {installed}},
  };
  for (const Case& c : cases) {
    QFile::remove(QString::fromStdString(noteFile));
    if (c.note) WriteFileForTest(QString::fromStdString(noteFile), c.note);
    EXPECT_EQ(ModuleFoldersFor(bin, c.environment), c.expected)
        << (c.environment ? c.environment : "(unset)") << " / " << (c.note ? c.note : "(no note)");
  }
  // Without the program's own folder only the environment is left.
  EXPECT_EQ(ModuleFoldersFor("", "/from/env"), Folders{"/from/env"});
  EXPECT_EQ(ModuleFoldersFor("", nullptr), Folders{});
}

TEST(ModuleFolders, TheInstalledFolderIsNamedWithoutStepsBack) {
  for (const std::string bin : {"/usr/bin", "/tmp/unpacked/usr/bin", "/opt/k/bin"}) {
    const std::string folder = InstalledModuleFolder(bin);
    EXPECT_EQ(folder.find(".."), std::string::npos) << folder;
    EXPECT_EQ(folder.find("//"), std::string::npos) << folder;
    EXPECT_EQ(folder.substr(folder.size() - 8), "/kavelin") << folder;
    // The modules live beside the program's folder, under the same prefix.
    const std::string prefix = bin.substr(0, bin.rfind('/') + 1);
    EXPECT_EQ(folder.compare(0, prefix.size(), prefix), 0) << folder;
  }
}

TEST(ModuleFolders, TheFirstFolderHoldingTheModuleFileWins) {
  QTemporaryDir tree;
  const std::string root = tree.path().toStdString();
  // "a" holds a folder of the module's name (not a module), "b" and "c" the file.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/a/" + ModuleFileName("window"))));
  WriteFileForTest(QString::fromStdString(root + "/b/" + ModuleFileName("window")), "b");
  WriteFileForTest(QString::fromStdString(root + "/c/" + ModuleFileName("window")), "c");
  const Folders folders = {root + "/missing", root + "/a", root + "/b", root + "/c"};

  EXPECT_EQ(FindModuleIn("window", folders), root + "/b/kavelin_window.so");
  EXPECT_EQ(FindModuleIn("script_engine", folders), "");
  EXPECT_EQ(FindModuleIn("window", {}), "");
}

TEST(ModuleFolders, AMissingModuleSaysWhichFileAndEveryFolderSearched) {
  const std::string text = MissingModuleText("script_engine", {"/usr/lib/kavelin", "/elsewhere"});
  EXPECT_NE(text.find("kavelin_script_engine.so"), std::string::npos) << text;
  EXPECT_NE(text.find("/usr/lib/kavelin, /elsewhere"), std::string::npos) << text;
  EXPECT_NE(MissingModuleText("window", {}).find("kavelin_window.so"), std::string::npos);
}

}  // namespace
