/*
 * Tests for the shell helpers: the data folder layout, the restart command, the "重置清空" and
 * reset-configuration actions, reminder boxes, and tool-window reuse. The ShellTest fixture swaps
 * real message boxes and restarts for recording handlers in SetUp and removes them in TearDown.
 * Tests that use it therefore see `answer` as the reply to every box and can inspect `boxes` and
 * `restarts` afterwards. The plain TEST cases do not use the fixture, so their reminder boxes
 * really open and must be answered by a timer or a timeout.
 */
#include "shell/data_reset.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/note_saving_switch.h"
#include "shell/restart.h"
#include "shell/tool_window.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Records boxes and restarts instead of showing or performing them.
class ShellTest : public ::testing::Test {
 protected:
  // Both handlers capture `this`, so they are valid only for the life of this fixture.
  void SetUp() override {
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& r) {
      boxes.push_back(r);
      return answer;
    });
    SetRestartHandlerForTesting([this](int delay) { restarts.push_back(delay); });
  }
  // The handlers are cleared here; a later test would otherwise call into a destroyed fixture
  // through the captured `this`.
  void TearDown() override {
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
  }
  // As a member it is built before SetUp runs, so each test starts with an empty documents folder.
  TempHome home;
  std::vector<MessageBoxRequest> boxes;
  std::vector<int> restarts;
  // This is returned for every recorded box; a test sets it before the action that asks its
  // question.
  int answer = kReminderOk;
};

TEST_F(ShellTest, FolderLayoutBelowDocuments) {
  EXPECT_EQ(DataRoot(), home.documents() + "morvek/soft/");
  EXPECT_EQ(LocalNotesFolder(), home.documents() + QStringLiteral("morvek/soft/Kavelin/本地笔记/"));
  EXPECT_EQ(BackupFolder(), home.documents() + QStringLiteral("morvek/soft/Kavelin/备份文件/"));
  EXPECT_EQ(TempNotePath(), home.documents() + "morvek/soft/temp.txt");
  // The second call shows that a folder which already exists still counts as success.
  EXPECT_TRUE(EnsureFolder(LocalNotesFolder()));
  EXPECT_TRUE(EnsureFolder(LocalNotesFolder()));
  EXPECT_TRUE(QFileInfo(LocalNotesFolder()).isDir());
  WriteFileForTest(home.path() + "/file", "x");
  // A plain file at the path, or anywhere above it, makes EnsureFolder report false instead of
  // creating anything.
  EXPECT_FALSE(EnsureFolder(home.path() + "/file"));
  EXPECT_FALSE(EnsureFolder(home.path() + "/file/sub"));
}

// A delay of 0 becomes the 2-second wait, while 5 is kept as given.
TEST_F(ShellTest, RestartCommandWaitsThenRunsTheSameExecutable) {
  RestartCommand c = BuildRestartCommand("/opt/a b/kavelin", 0);
  EXPECT_EQ(c.program, "/bin/sh");
  // The executable reaches sh as `$0` instead of being pasted into the script, so the space in
  // "/opt/a b" needs no quoting.
  EXPECT_EQ(c.arguments, (QStringList{"-c", "sleep 2; exec \"$0\"", "/opt/a b/kavelin"}));
  EXPECT_EQ(BuildRestartCommand("/x", 5).arguments[1], "sleep 5; exec \"$0\"");
  // A negative delay reaches the restart handler as 2, the same wait that 0 produced above.
  Restart(-3);
  EXPECT_EQ(restarts, std::vector<int>{2});
}

// "重置清空" never destroys anything: the data folder goes to the trash, or aside when there is none,
// whole (read-only files included); saving notes stops for good, then the user is told and the
// program restarts.
TEST_F(ShellTest, ClearAllDataPutsTheDataFolderWhereItCanBeBroughtBack) {
  struct Case {
    const char* name;
    bool trashUsable;
  };
  for (const Case& c : {Case{"desktop trash", true}, Case{"no trash to be had", false}}) {
    SCOPED_TRACE(c.name);
    TempHome caseHome;
    boxes.clear();
    restarts.clear();
    // A data folder below a plain file cannot be made, so neither can the trash in it.
    WriteFileForTest(caseHome.path() + "/blocked", "");
    ScopedEnvironment dataHome("XDG_DATA_HOME",
                               (caseHome.path() + (c.trashUsable ? "/share" : "/blocked/share")).toUtf8());
    WriteFileForTest(LocalNotesFolder() + "a.txt", "note");
    WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");
    // Making the note read-only checks that the folder is moved whole, without needing to rewrite
    // the files inside it.
    QFile::setPermissions(LocalNotesFolder() + "a.txt", QFileDevice::ReadOwner);
    ClearAllData(nullptr);
    EXPECT_TRUE(SavingNotesStopped());
    // Stopping note saving is process-wide, so it is undone here to let the next case and later
    // tests save again.
    ResumeSavingNotesForTesting();
    EXPECT_FALSE(QFileInfo::exists(ProgramDataFolder()));
    // This follows the freedesktop trash layout: the moved folder sits under Trash/files, and its
    // record is a .trashinfo file under Trash/info.
    const QString trashed = caseHome.path() + "/share/Trash/files/Kavelin/";
    const QStringList aside = QDir(DataRoot()).entryList({"Kavelin-cleared-*"}, QDir::Dirs);
    // When no folder was set aside, keptAt stays empty and the file reads below fail instead of
    // crashing.
    const QString keptAt = c.trashUsable ? trashed : (aside.isEmpty() ? QString() : DataRoot() + aside.first() + "/");
    EXPECT_EQ(aside.size(), c.trashUsable ? 0 : 1);
    EXPECT_EQ(ReadFileForTest(keptAt + QStringLiteral("本地笔记/a.txt")), "note");
    EXPECT_EQ(ReadFileForTest(keptAt + "Kavelin.ini"), "[morvek]\r\n");
    if (c.trashUsable) {
      const QByteArray info = ReadFileForTest(caseHome.path() + "/share/Trash/info/Kavelin.trashinfo");
      EXPECT_TRUE(info.contains("Path=")) << info.constData();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("已成功清空数据"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("提示"));
    // The box closes itself after 2.5 s, and the restart is then requested with the 2-second
    // delay.
    EXPECT_EQ(boxes[0].timeoutMs, 2500);
    EXPECT_EQ(restarts, std::vector<int>{2});
  }
}

// The first name is folder + "-cleared-" + stamp. Here that name is taken, and so is the one with
// "-2", so the next free one ends in "-3".
TEST(SetAsideFolderNameTest, NeverNamesAnExistingFolder) {
  TempHome home;
  const QString folder = home.path() + "/Kavelin";
  EXPECT_EQ(SetAsideFolderName(folder, "20240501-120000"), folder + "-cleared-20240501-120000");
  QDir().mkpath(folder + "-cleared-20240501-120000");
  QDir().mkpath(folder + "-cleared-20240501-120000-2");
  EXPECT_EQ(SetAsideFolderName(folder, "20240501-120000"), folder + "-cleared-20240501-120000-3");
}

TEST_F(ShellTest, ResetConfigurationOnlyOnYes) {
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");
  WriteFileForTest(ColourFilePath(), "x");
  WriteFileForTest(LocalNotesFolder() + "keep.txt", "note");
  int saves = 0;
  answer = kReminderNo;
  // The save callback counts calls; it must run only on the Yes path, so `saves` stays at 1 after
  // both calls.
  ResetConfiguration(nullptr, [&] { ++saves; });
  EXPECT_TRUE(QFileInfo::exists(SettingsFilePath()));
  EXPECT_TRUE(restarts.empty());
  answer = kReminderYes;
  ResetConfiguration(nullptr, [&] { ++saves; });
  EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));
  EXPECT_FALSE(QFileInfo::exists(ColourFilePath()));
  EXPECT_TRUE(QFileInfo::exists(LocalNotesFolder() + "keep.txt"));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(restarts.size(), 1u);
  // The last recorded box is the Yes/No question itself; no confirmation box follows it.
  EXPECT_EQ(boxes.back().text, QStringLiteral("是否删除所有配置文件并重启？并不会影响您的本地笔记"));
}

TEST(ReminderBoxTest, EnterPressesTheSecondButtonWhenTheStyleSaysSo) {
  struct Case {
    int style;
    int enter;
  };
  const Case cases[] = {
      {4, kReminderYes}, {4 | 0x30 | 0x100, kReminderNo}, {3 | 0x100, kReminderNo}, {1 | 0x100, kReminderCancel}};
  for (const Case& c : cases) {
    // The zero-delay timer fires only once ReminderBox's modal loop is running, so the active
    // modal widget is the box under test.
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(ReminderBox("question", c.style, "title", nullptr, 0), c.enter) << c.style;
  }
}

TEST(ReminderBoxTest, ClosesItselfAfterTheTimeout) {
  // With no key pressed, the 50 ms timeout closes the box and reports kReminderTimedOut.
  EXPECT_EQ(ReminderBox("hello", 0, "title", nullptr, 50), kReminderTimedOut);
}

}  // namespace

namespace {

// A tool's window is made once and brought forward on every later use; once it is gone, the next
// use makes a fresh one.
TEST(ToolWindow, MadeOnceThenBroughtForward) {
  // A QPointer clears itself when its widget is deleted, and that cleared pointer is how
  // ShowToolWindow knows to call `make` again.
  QPointer<QWidget> slot;
  int made = 0;
  auto make = [&made] {
    ++made;
    return new QWidget;
  };
  QWidget* first = ShowToolWindow(slot, make);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(first->isVisible());

  // A hidden window is still alive, so the next call shows it again without making a new one.
  first->hide();
  EXPECT_EQ(ShowToolWindow(slot, make), first);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(first->isVisible());

  delete first;
  QWidget* second = ShowToolWindow(slot, make);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(slot.data(), second);
  // The windows were made without a parent, so the test deletes them itself.
  delete second;
}

}  // namespace
