/*
 * Runs the backup and restore commands as a separate process in a temporary home, and drives the
 * same features from a started main window through its menu items and drops on its editor. The
 * command fixture points HOME, the config folder and the time-server variable at a temporary home
 * and a local server, so outputs land on a known desktop under a fixed name. The menu fixture
 * wires appearance and backup into the window before startup, records every message box text, and
 * waits for background backups before tearing the window down.
 */
#include "app/shell/folders.h"
#include "app/shell/message_boxes.h"
#include "backup/background_backups.h"
#include "backup/backup_window.h"
#include "backup/backup_writer.h"
#include "backup/dropped_file.h"
#include "notes/feature_wiring.h"
#include "notes/main_window.h"
#include "support/local_http_server.h"
#include "support/run_kavelin.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A temporary home with a desktop and a time server, for the command to run in.
class BackupCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/Desktop"));
    // HOME and XDG_CONFIG_HOME both point into the temporary home, so the desktop and settings the
    // command uses are the ones made here.
    env_.insert("HOME", home_.path());
    env_.insert("XDG_CONFIG_HOME", home_.path() + "/.config");
    env_.insert("KAVELIN_TIME_URL", QString::fromStdString(time_.BaseUrl()));
  }
  QString Desktop(const QString& name) const { return home_.path() + "/Desktop/" + name; }

  TempHome home_;
  LocalHttpServer time_{[](const TestHttpRequest&) {
    return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
  }};
  // Starts from the system environment so the process finds everything else it needs; SetUp then
  // overrides three variables.
  QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(BackupCommandLine, FolderBackupThenRestoreBringsTheFilesBack) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("one/a.txt"), "alpha");
  WriteFileForTest(tree.filePath("笔记.txt"), "beta");
  WriteFileForTest(tree.filePath("empty"), "");

  // A folder argument writes a .ybfs file to the desktop and prints its path alone on standard
  // output.
  CommandRun backup = RunKavelin({"backup", tree.path()}, {}, env_);
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  QString file = Desktop("2021年7月29日18时5分3秒.ybfs");
  EXPECT_EQ(QString::fromUtf8(backup.out), file + "\n");

  ASSERT_TRUE(QDir(tree.path()).removeRecursively());
  CommandRun restore = RunKavelin({"restore", file}, {}, env_);
  EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  // The empty file is counted as skipped, not written, and is not re-created.
  EXPECT_EQ(restore.out, "2 file(s) written, 1 record(s) skipped\n");
  EXPECT_EQ(ReadFileForTest(tree.filePath("one/a.txt")), "alpha");
  EXPECT_EQ(ReadFileForTest(tree.filePath("笔记.txt")), "beta");
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("empty")));
}

// With no argument the data folder is backed up as .ybf into its backup folder and onto the
// desktop, both copies holding the same bytes.
TEST_F(BackupCommandLine, DataBackupWritesBothFiles) {
  QString data = home_.path() + "/Documents/morvek/soft/Kavelin/";
  WriteFileForTest(data + "Kavelin.ini", "[morvek]\r\n");
  CommandRun backup = RunKavelin({"backup"}, {}, env_);
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  QString name = "2021年7月29日18时5分3秒.ybf";
  EXPECT_EQ(QString::fromUtf8(backup.out), data + "备份文件/" + name + "\n" + Desktop(name) + "\n");
  EXPECT_EQ(ReadFileForTest(data + "备份文件/" + name), ReadFileForTest(Desktop(name)));
}

TEST_F(BackupCommandLine, WrongArgumentsAreRefused) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("notes.txt"), "x");
  WriteFileForTest(dir.filePath("data.YBF"), "x");
  // Each of these exits with 2: restoring notes.txt, data.YBF or nothing, backing up a missing
  // path or a plain file, and passing two paths.
  const QList<QStringList> refused = {
      {"restore", dir.filePath("notes.txt")},
      {"restore", dir.filePath("data.YBF")},
      {"restore"},
      {"backup", dir.filePath("missing")},
      {"backup", dir.filePath("notes.txt")},
      {"backup", "a", "b"},
  };
  for (const QStringList& arguments : refused) {
    CommandRun run = RunKavelin(arguments, {}, env_);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // The error starts with the program and command name, then a colon.
    EXPECT_TRUE(run.err.startsWith("kavelin " + arguments[0].toUtf8() + ": ")) << run.err.toStdString();
  }
  // A missing .ybf is not an argument error: it exits with 1.
  CommandRun unreadable = RunKavelin({"restore", dir.filePath("gone.ybf")}, {}, env_);
  EXPECT_EQ(unreadable.exitCode, 1);
}

// The backup items of the "扩展" menu and files dropped on the editor, in a started main window.
class BackupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dropped-file state is reset before the window is made.
    ResetDroppedFileStateForTesting();
    // Each message box text is kept and answered OK, so tests can check what the user was told.
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      messages_.push_back(request.text);
      return kReminderOk;
    });
    qputenv("KAVELIN_TIME_URL", time_.BaseUrl().c_str());
    window_ = std::make_unique<MainWindow>();
    // Appearance and backup are wired before RunStartup runs.
    WireAppearance(*window_);
    WireBackup(*window_);
    window_->RunStartup();
    window_->show();
  }
  void TearDown() override {
    // Backups started from the menu may still be running; waiting first keeps them from outliving
    // the window.
    WaitForBackgroundBackups();
    window_.reset();
    SetMessageBoxHandlerForTesting({});
    qunsetenv("KAVELIN_TIME_URL");
  }

  // The same enter, move and drop sequence as a real drag, aimed at the editor's viewport.
  void DropOnEditor(const QString& path) {
    QWidget* viewport = window_->editor()->viewport();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QPoint at(viewport->width() / 2, viewport->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
  }

  TempHome home_;
  LocalHttpServer time_{[](const TestHttpRequest&) {
    return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
  }};
  std::vector<QString> messages_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(BackupMenu, FolderBackupDroppedOnTheEditorIsRestored) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "x");
  QTemporaryDir dropped;
  QString backup = dropped.filePath("folder.ybfs");
  // The backup file sits in its own folder, apart from the tree it restores into.
  WriteFileForTest(backup, QByteArray::fromStdString(BuildBackup(tree.path())));
  ASSERT_TRUE(QFile::remove(tree.filePath("a.txt")));

  DropOnEditor(backup);
  EXPECT_EQ(ReadFileForTest(tree.filePath("a.txt")), "x");
  // Exactly one message, the success text, and the editor stays empty: the dropped backup is
  // restored, not opened as text.
  EXPECT_EQ(messages_, std::vector<QString>{"数据恢复成功"});
  EXPECT_TRUE(window_->editor()->toPlainText().isEmpty());
}

TEST_F(BackupMenu, ItemsMakeTheDataBackupAndOpenTheBackupWindow) {
  window_->MenuItem("备份数据")->trigger();
  // The data backup runs in the background, so wait before checking for its file.
  WaitForBackgroundBackups();
  EXPECT_TRUE(QFileInfo::exists(BackupFolder() + "2021年7月29日18时5分3秒.ybf"));

  window_->MenuItem("备份其他")->trigger();
  auto* backupWindow = window_->findChild<BackupWindow*>();
  ASSERT_NE(backupWindow, nullptr);
  EXPECT_TRUE(backupWindow->isVisible());
  // Triggering the item again reuses the open backup window rather than making another.
  window_->MenuItem("备份其他")->trigger();
  EXPECT_EQ(window_->findChildren<BackupWindow*>().size(), 1);
}

}  // namespace
