/*
 * Drives the program's backup and restore two ways: as the `kavelin backup` and `kavelin restore`
 * commands run as child processes, and through the menu items and editor drops of a started main
 * window. Both fixtures put a local server in front of the time request, so backup file names come
 * from one fixed server time and can be predicted. The command tests check exit codes, standard
 * output and the first part of standard error. The window tests replace message boxes, restarts
 * and restore confirmations with handlers that record what they are asked instead of waiting for a
 * user.
 */
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"
#include "backup/background_backups.h"
#include "backup/backup_progress_window.h"
#include "backup/backup_report.h"
#include "backup/backup_window.h"
#include "backup/backup_writer.h"
#include "backup/dropped_file.h"
#include "backup/progress_runner.h"
#include "backup/rc4.h"
#include "backup/restore_confirmation.h"
#include "backup/backup_test_support.h"
#include "text/qt_codecs.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "platform/special_folders.h"
#include "support/local_http_server.h"
#include "support/run_kavelin.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QProcess>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <memory>
#include <vector>

namespace {

// A temporary home with a desktop and a time server, for the command to run in.
class BackupCommandLine : public ::testing::Test {
 protected:
  // Every child process gets the temporary home, its config folder and the local time server, so
  // what the command writes lands in the temporary home and its names come from the fixed time.
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/Desktop"));
    env_.insert("HOME", home_.path());
    env_.insert("XDG_CONFIG_HOME", home_.path() + "/.config");
    env_.insert("KAVELIN_TIME_URL", QString::fromStdString(time_.BaseUrl()));
  }
  QString Desktop(const QString& name) const { return home_.path() + "/Desktop/" + name; }

  TempHome home_;
  // The reply carries nothing but a Date header; its hour 10 shows up as 18 in the backup names
  // the tests expect.
  LocalHttpServer time_{[](const TestHttpRequest&) {
    return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
  }};
  // Starts from the test's own environment so that the child still finds everything else it needs;
  // SetUp then overrides the three variables.
  QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(BackupCommandLine, FolderBackupThenRestoreBringsTheFilesBack) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("one/a.txt"), "alpha");
  WriteFileForTest(tree.filePath("笔记.txt"), "beta");
  WriteFileForTest(tree.filePath("empty"), "");

  // Standard error is not a terminal here, so the command prints only the backup's path on
  // standard output and no progress.
  CommandRun backup = RunKavelin({"backup", tree.path()}, {}, env_);
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  QString file = Desktop("2021年7月29日18时5分3秒.ybfs");
  EXPECT_EQ(QString::fromUtf8(backup.out), file + "\n");
  EXPECT_EQ(backup.err, "");  // no progress when standard error is not a terminal

  // The tree is removed so the restore has to bring back every file from the backup alone.
  ASSERT_TRUE(QDir(tree.path()).removeRecursively());
  // The tree lies outside the home folder: nothing is written without --yes.
  CommandRun refused = RunKavelin({"restore", file}, {}, env_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("outside the home folder")) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(tree.filePath("one/a.txt").toUtf8())) << refused.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(tree.path()));
  CommandRun restore = RunKavelin({"restore", "--yes", file}, {}, env_);
  EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  // Three records give two files: the empty file is one of the skipped records and is not
  // recreated.
  EXPECT_EQ(restore.out, "2 file(s) written, 1 record(s) skipped\n");
  EXPECT_EQ(ReadFileForTest(tree.filePath("one/a.txt")), "alpha");
  EXPECT_EQ(ReadFileForTest(tree.filePath("笔记.txt")), "beta");
  EXPECT_FALSE(QFileInfo::exists(tree.filePath("empty")));
}

TEST_F(BackupCommandLine, DataBackupWritesBothFiles) {
  // The program's data folder under the temporary home; the ini file makes sure there is data to
  // back up.
  QString data = home_.path() + "/Documents/morvek/soft/Kavelin/";
  WriteFileForTest(data + "Kavelin.ini", "[morvek]\r\n");
  CommandRun backup = RunKavelin({"backup"}, {}, env_);
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  QString name = "2021年7月29日18时5分3秒.ybf";
  // A data backup is written twice, first into the backup folder and then to the desktop, and both
  // copies must hold the same bytes.
  EXPECT_EQ(QString::fromUtf8(backup.out), data + "备份文件/" + name + "\n" + Desktop(name) + "\n");
  EXPECT_EQ(ReadFileForTest(data + "备份文件/" + name), ReadFileForTest(Desktop(name)));
}

// Writes a backup file holding `plain` enciphered, for the command to read.
QString WriteBackupFile(const QTemporaryDir& dir, const QString& name, const std::string& plain) {
  QString path = dir.filePath(name);
  // Records are enciphered with kBackupKey, the same way the tests build the backup images they
  // hand to the command.
  WriteFileForTest(path, QByteArray::fromStdString(Rc4Transform(plain, kBackupKey)));
  return path;
}

TEST_F(BackupCommandLine, RestoreExitCodesTellDamagedAndForeignFilesFromGoodOnes) {
  QTemporaryDir dir;
  const std::string good = Utf8(home_.path() + "/good.txt");
  // The second record is the last one, so cutting bytes off the end of the image damages only its
  // content.
  const std::string whole = Record(good, "good") + Record(Utf8(home_.path() + "/cut.txt"), "cut in its content");
  struct Case {
    const char* what;
    QByteArray bytes;  // the file as it lies on disk
    int exitCode;
    const char* out;
    const char* err;  // part of the complaint; "" when none
  };
  // The enciphered image is built once so that the truncated case can be cut from exactly the same
  // bytes as the whole one.
  const std::string image = Rc4Transform(whole, kBackupKey);
  const std::vector<Case> cases = {
      {"whole", QByteArray::fromStdString(image), 0, "2 file(s) written, 0 record(s) skipped\n", ""},
      {"truncated", QByteArray::fromStdString(image.substr(0, image.size() - 20)), 1,
       "1 file(s) written, 1 record(s) skipped\n", "truncated"},
      {"random bytes", QByteArray(5000, '\x37'), 1, "", "not a backup"},
      {"empty", QByteArray(), 0, "0 file(s) written, 0 record(s) skipped\n", ""},
      {"empty files and unsafe paths",
       QByteArray::fromStdString(
           Rc4Transform(Record(good, "") + Record("relative", "r") + Record("/a/../b", "x"), kBackupKey)),
       0, "0 file(s) written, 3 record(s) skipped\n", ""},
  };
  for (const Case& c : cases) {
    // The good file is removed before each case, so it can only come from the case being run.
    QFile::remove(QString::fromStdString(good));
    QString file = dir.filePath("case.ybfs");
    WriteFileForTest(file, c.bytes);
    // With --quiet standard error holds only complaints, which lets the empty-complaint cases
    // require it to be completely empty.
    CommandRun run = RunKavelin({"restore", "--quiet", file}, {}, env_);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
    EXPECT_EQ(run.out, c.out) << c.what;
    if (*c.err) {
      EXPECT_TRUE(run.err.contains(c.err)) << c.what << ": " << run.err.toStdString();
    } else {
      EXPECT_TRUE(run.err.isEmpty()) << c.what << ": " << run.err.toStdString();
    }
  }
}

TEST_F(BackupCommandLine, RestoreListsAndPlacesRecordsBelowAChosenFolder) {
  QTemporaryDir dir;
  // The first path is stored in GBK bytes; the list shows it decoded. Each line of the list is the
  // content size and the path: "12345" gives 5, "windows" 7, "no drive" 8 and "traversal" 9.
  const std::string plain = Record(QStringToGbk("/tmp/x/笔记.txt"), "12345") +
                            Record("C:\\Users\\u\\x.txt", "windows") + Record("\\Users\\u\\y.txt", "no drive") +
                            Record("C:\\Users\\..\\z", "traversal");
  QString file = WriteBackupFile(dir, "list.ybfs", plain);

  CommandRun list = RunKavelin({"restore", "--list", file}, {}, env_);
  EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(list.out),
            "5\t/tmp/x/笔记.txt\n7\tC:\\Users\\u\\x.txt\n8\t\\Users\\u\\y.txt\n9\tC:\\Users\\..\\z\n");
  EXPECT_FALSE(QFileInfo::exists("/tmp/x/笔记.txt"));

  // Without --to the Windows records cannot be placed and /tmp is outside the home folder.
  CommandRun refused = RunKavelin({"restore", file}, {}, env_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("/tmp/x/笔记.txt")) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains("--to DIR")) << refused.err.toStdString();
  // A --to folder outside the home folder is refused the same way, and --to is no longer the way out.
  QTemporaryDir outside;
  CommandRun refusedTo = RunKavelin({"restore", "--to", outside.path(), file}, {}, env_);
  EXPECT_EQ(refusedTo.exitCode, 1);
  EXPECT_TRUE(refusedTo.err.contains("--yes writes them")) << refusedTo.err.toStdString();
  EXPECT_FALSE(refusedTo.err.contains("--to DIR")) << refusedTo.err.toStdString();

  const QString to = home_.path() + "/restored";
  // Below --to, a drive letter becomes a plain folder ("C:" gives "C"), a path without a drive is
  // placed as it is, and the record with ".." is the one that gets skipped.
  CommandRun restore = RunKavelin({"restore", "--to", to, file}, {}, env_);
  EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  EXPECT_EQ(restore.out, "3 file(s) written, 1 record(s) skipped\n");
  EXPECT_EQ(ReadFileForTest(to + "/tmp/x/笔记.txt"), "12345");
  EXPECT_EQ(ReadFileForTest(to + "/C/Users/u/x.txt"), "windows");
  EXPECT_EQ(ReadFileForTest(to + "/Users/u/y.txt"), "no drive");
  EXPECT_FALSE(QFileInfo::exists(to + "/z"));
}

// A full disk part-way (a file-size limit stands in for it): the files before are whole, the command
// says which file it could not write and exits 1.
TEST_F(BackupCommandLine, RestoreThatRunsOutOfRoomExitsOne) {
  QTemporaryDir dir;
  const QString big = home_.path() + "/big.bin";
  WriteFileForTest(big, "old");
  QString file = WriteBackupFile(
      dir, "big.ybfs",
      Record(Utf8(home_.path() + "/small.txt"), "small") + Record(Utf8(big), std::string(4 << 20, 'b')));
  // Without the sh wrapper the file-size limit could not be set for the child alone.
  QProcess shell;
  shell.setProcessEnvironment(env_);
  QString kavelin = QCoreApplication::applicationDirPath() + "/../kavelin";
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal ending
  // the process. The limit lets the small file through but stops the 4 MB record. "$0" and "$1"
  // are the program and the backup file passed after the script.
  shell.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 2048; exec \"$0\" restore \"$1\"", kavelin, file});
  ASSERT_TRUE(shell.waitForFinished(60000));
  EXPECT_EQ(shell.exitCode(), 1);
  EXPECT_TRUE(shell.readAllStandardError().contains(big.toUtf8()));
  EXPECT_EQ(ReadFileForTest(home_.path() + "/small.txt"), "small");
  // The big file keeps its old content, so a failed write does not leave it half overwritten.
  EXPECT_EQ(ReadFileForTest(big), "old");
}

TEST_F(BackupCommandLine, WrongArgumentsAreRefused) {
  QTemporaryDir dir;
  WriteFileForTest(dir.filePath("notes.txt"), "x");
  WriteFileForTest(dir.filePath("data.YBF"), "x");
  // These are usage errors and must give exit code 2. An extension in capitals is refused just
  // like a wrong one, and a restore of a file that simply cannot be read gives 1 instead, as
  // checked at the end.
  const QList<QStringList> refused = {
      {"restore", dir.filePath("notes.txt")},
      {"restore", dir.filePath("data.YBF")},
      {"restore"},
      {"restore", "--to"},
      {"restore", "--force", dir.filePath("data.ybf")},
      {"restore", dir.filePath("a.ybf"), dir.filePath("b.ybf")},
      {"backup", dir.filePath("missing")},
      {"backup", dir.filePath("notes.txt")},
      {"backup", "a", "b"},
      {"backup", "--loud"},
      {"backup", "--", "--quiet"},  // after "--" a name is a folder, and there is none of that name
  };
  // A refused command leaves no trace, not even a desktop folder.
  ASSERT_TRUE(QDir(home_.path() + "/Desktop").removeRecursively());
  for (const QStringList& arguments : refused) {
    CommandRun run = RunKavelin(arguments, {}, env_);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // Each complaint starts with the program name and the subcommand that was refused.
    EXPECT_TRUE(run.err.startsWith("kavelin " + arguments[0].toUtf8() + ": ")) << run.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home_.path() + "/Desktop"));
  CommandRun unreadable = RunKavelin({"restore", dir.filePath("gone.ybf")}, {}, env_);
  EXPECT_EQ(unreadable.exitCode, 1);
}

TEST_F(BackupCommandLine, UnreadableFilesAreNamedAndFailTheCommandUnlessSkipped) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "alpha");
  QString fifo = tree.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    QStringList options;
    int exitCode;
    QString written;
  };
  // Each run finds the previous backup, which has the same time-based name, already on the
  // desktop, so the name of the new file gets the next number.
  const Case cases[] = {
      {{}, 1, Desktop("2021年7月29日18时5分3秒.ybfs")},
      {{"--skip-unreadable"}, 0, Desktop("2021年7月29日18时5分3秒 (2).ybfs")},
      {{"--quiet", "--skip-unreadable"}, 0, Desktop("2021年7月29日18时5分3秒 (3).ybfs")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.options.join(' ').toStdString());
    // The pipe cannot be packed. Without --skip-unreadable the run still writes the backup of the
    // other files but exits 1.
    CommandRun backup = RunKavelin(QStringList{"backup"} + test.options + QStringList{tree.path()}, {}, env_);
    EXPECT_EQ(backup.exitCode, test.exitCode) << backup.err.toStdString();
    // The backup of everything else is kept either way.
    EXPECT_EQ(QString::fromUtf8(backup.out), test.written + "\n");
    EXPECT_TRUE(
        QString::fromUtf8(backup.err).startsWith("kavelin backup: not packed: " + fifo + ": not a regular file\n"))
        << backup.err.toStdString();
    // The written file is run back through Rc4Transform so its plain records can be searched: the
    // pipe must be missing and a.txt's content must be there.
    QByteArray plain = QByteArray::fromStdString(Rc4Transform(ReadFileForTest(test.written).toStdString(), "qanrix"));
    EXPECT_FALSE(plain.contains("pipe"));
    EXPECT_TRUE(plain.contains("alpha"));
  }
}

TEST_F(BackupCommandLine, AMissingDesktopIsCreatedAndOfflineBackupsAreNumbered) {
  ASSERT_TRUE(QDir(home_.path() + "/Desktop").removeRecursively());
  // A port nobody listens on: the time request is refused, every backup gets the fallback name.
  QString closed;
  {
    // The server is destroyed when this block ends, so its address points at a port that nothing
    // listens on any more.
    LocalHttpServer gone;
    closed = QString::fromStdString(gone.BaseUrl());
  }
  env_.insert("KAVELIN_TIME_URL", closed);
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "alpha");
  // Without a time answer both runs get the same fallback name, so the second one is numbered "
  // (2)".
  for (const char* name : {"100年1月1日8时.ybfs", "100年1月1日8时 (2).ybfs"}) {
    CommandRun backup = RunKavelin({"backup", "--quiet", tree.path()}, {}, env_);
    EXPECT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(backup.out), Desktop(name) + "\n");
  }
}

TEST_F(BackupCommandLine, ProgressGoesToATerminalUnlessQuiet) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "alpha");
  WriteFileForTest(tree.filePath("b.txt"), "beta");
  QString kavelin = QCoreApplication::applicationDirPath() + "/../kavelin";
  for (bool quiet : {false, true}) {
    // `script` runs the command on a terminal of its own and copies what it shows.
    QProcess process;
    QProcessEnvironment env = env_;
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    QString command = "'" + kavelin + "' backup " + (quiet ? "--quiet " : "") + "'" + tree.path() + "' >/dev/null";
    // With -e script returns the command's own exit code, and its transcript goes to /dev/null.
    // The progress shown on the terminal comes back on script's standard output, while the
    // command's own standard output is thrown away.
    process.start("script", {"-qec", command, "/dev/null"});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    QByteArray shown = process.readAllStandardOutput();
    // Two files give "2/2 files"; --quiet must keep even a terminal free of progress lines.
    EXPECT_EQ(shown.contains("kavelin backup: 2/2 files"), !quiet) << shown.toStdString();
  }
}

// Runs the event loop until `done` holds; false if it never does (a generous safety limit, not a
// measure of speed).
bool ProcessEventsUntil(const std::function<bool()>& done) {
  // The deadline only guards against a hang; each round handles events for up to 20 ms and then
  // sleeps 5 ms, so background threads can move on.
  QDeadlineTimer limit(120000);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// The backup items of the "扩展" menu and files dropped on the editor, in a started main window.
class BackupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDroppedFileStateForTesting();
    // The handler is installed before the window exists, so that even messages shown during
    // start-up are recorded and answered at once instead of blocking.
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      messages_.push_back(request.text);
      return kReminderOk;
    });
    // Set in this process's own environment, because the window's backups run in the test process
    // and not in a child.
    qputenv("KAVELIN_TIME_URL", time_.BaseUrl().c_str());
    window_ = std::make_unique<MainWindow>();
    SetRestartHandlerForTesting([this](int) { ++restarts_; });
    WireAppearance(*window_);
    WireBackup(*window_);
    WireDroppedFiles(*window_);
    // The features are wired before RunStartup, so start-up already runs with appearance, backup
    // and drop handling in place.
    window_->RunStartup();
    window_->show();
  }
  void TearDown() override {
    // Waits for any backup still running in the background before the window and the handlers it
    // reports to are taken away.
    WaitForBackgroundBackups();
    window_.reset();
    SetMessageBoxHandlerForTesting({});
    SetRestartHandlerForTesting({});
    ResetDroppedFileStateForTesting();
    qunsetenv("KAVELIN_TIME_URL");
  }

  void DropOnEditor(const QStringList& paths) {
    // The drag events go to the editor's viewport, which is the widget a real drag lands on.
    QWidget* viewport = window_->editor()->viewport();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QPoint at(viewport->width() / 2, viewport->height() / 2);
    // Enter, move and drop are sent in the order a real drag produces them; a drop that was never
    // entered may not be accepted.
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
  int restarts_ = 0;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(BackupMenu, FolderBackupDroppedOnTheEditorIsRestored) {
  QTemporaryDir tree;
  WriteFileForTest(tree.filePath("a.txt"), "x");
  QTemporaryDir dropped;
  QString backup = dropped.filePath("folder.ybfs");
  WriteFileForTest(backup, QByteArray::fromStdString(BuildBackup(tree.path())));
  ASSERT_TRUE(QFile::remove(tree.filePath("a.txt")));

  // Answers each confirmation request at once with a fixed decision, so no dialog waits for a
  // user.
  SetRestoreConfirmationHandlerForTesting([](const RestoreConfirmationRequest&) {
    return RestoreDecision{true, true, {}};
  });
  DropOnEditor({backup});
  // The restore runs in a ProgressRunner, so the test waits for all of them before looking at the
  // files.
  ProgressRunner::WaitForAllForTesting();
  SetRestoreConfirmationHandlerForTesting({});
  EXPECT_EQ(ReadFileForTest(tree.filePath("a.txt")), "x");
  EXPECT_EQ(messages_, std::vector<QString>{"数据恢复成功\n写入 1 个文件，跳过 0 个记录。"});
  // A dropped backup is restored rather than inserted into the note, so the editor stays empty.
  EXPECT_TRUE(window_->editor()->toPlainText().isEmpty());
}

// One drop holding a picture, a colour file, a data backup and a picture after it: the look changes
// for the first two, the backup is restored, and the picture after it is left for the restart.
TEST_F(BackupMenu, DroppedFilesGoToTheLookOrToRestore) {
  QTemporaryDir dropped;
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString picture = dropped.filePath("first.bmp");
  ASSERT_TRUE(image.save(picture));
  const QString colours = dropped.filePath("color.ini");
  WriteFileForTest(colours, "[颜色]\r\nnew=2\r\n");
  // The record's path lies in the program's data folder, so this restore goes there without asking
  // about a folder.
  const QString note = ProgramDataFolder() + "restored.txt";
  const QString backup = dropped.filePath("data.ybf");
  WriteFileForTest(backup, QByteArray::fromStdString(Rc4Transform(Record(Utf8(note), "n"), kBackupKey)));
  const QString later = dropped.filePath("later.png");
  ASSERT_TRUE(image.save(later));

  SetRestoreConfirmationHandlerForTesting([](const RestoreConfirmationRequest&) {
    return RestoreDecision{true, true, {}};
  });
  DropOnEditor({picture, colours, backup, later});
  ProgressRunner::WaitForAllForTesting();
  SetRestoreConfirmationHandlerForTesting({});
  EXPECT_TRUE(QFileInfo::exists(ProgramDataFolder() + "背景图.bmp"));
  EXPECT_EQ(ReadFileForTest(ColourFilePath()), "[颜色]\r\nnew=2\r\n");
  EXPECT_EQ(ReadFileForTest(note), "n");
  // Exactly one restart, asked for by the restore; the picture dropped after the backup is not
  // applied before it, which the last check confirms.
  EXPECT_EQ(restarts_, 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].toStdString(), "数据恢复成功\n写入 1 个文件，跳过 0 个记录。");
  EXPECT_FALSE(QFileInfo::exists(ProgramDataFolder() + "背景图.png"));
}

TEST_F(BackupMenu, ItemsMakeTheDataBackupTellWhereItWentAndOpenTheBackupWindow) {
  window_->Item(items::kBackupData)->trigger();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !messages_.empty(); }));
  QString file = BackupFolder() + "2021年7月29日18时5分3秒.ybf";
  EXPECT_TRUE(QFileInfo::exists(file));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].startsWith("备份完成")) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(file));
  // The message names the file and gives its size as BackupSizeText formats it, taken from the
  // file actually written.
  EXPECT_TRUE(messages_[0].contains(BackupSizeText(static_cast<std::uint64_t>(QFileInfo(file).size()))));

  window_->Item(items::kBackupOther)->trigger();
  auto* backupWindow = window_->findChild<BackupWindow*>();
  ASSERT_NE(backupWindow, nullptr);
  EXPECT_TRUE(backupWindow->isVisible());
  // A second trigger shows the existing backup window again rather than opening another one.
  window_->Item(items::kBackupOther)->trigger();
  EXPECT_EQ(window_->findChildren<BackupWindow*>().size(), 1);
}

TEST_F(BackupMenu, ABackupCancelledFromItsProgressDialogLeavesNoFile) {
  // The time server answers only when the test lets it, so the backup is still running when the
  // dialog appears and is cancelled there.
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  // The handler blocks until the promise is set, which keeps the backup waiting on its time
  // request while the dialog is visible.
  LocalHttpServer slowTime([answered](const TestHttpRequest&) {
    answered.wait();
    return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
  });
  qputenv("KAVELIN_TIME_URL", slowTime.BaseUrl().c_str());
  // A settings file gives the data backup something to pack.
  WriteFileForTest(SettingsFilePath(), "[morvek]\r\n");

  QPointer<ProgressRunner> watcher = StartDataBackup(window_.get());
  bool shown = ProcessEventsUntil([&] { return watcher && watcher->dialog() && watcher->dialog()->isVisible(); });
  // If the dialog never appeared, the server is released before the assertion fails, so its
  // handler is not left waiting forever.
  if (!shown) answer.set_value();
  ASSERT_TRUE(shown);
  EXPECT_EQ(watcher->dialog()->windowTitle(), "备份");
  auto* cancel = watcher->dialog()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "取消");
  cancel->click();
  // Released only after the click, so the backup learns of the cancel while it is still running
  // and then gets the answer it was waiting for.
  answer.set_value();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !messages_.empty(); }));
  EXPECT_EQ(messages_, std::vector<QString>{"备份已取消，没有留下备份文件。"});
  // Hidden files are listed too, so neither a finished backup nor a leftover temporary file may be
  // left in either folder.
  EXPECT_TRUE(QDir(BackupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
