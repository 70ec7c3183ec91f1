#include "notes/note_history.h"
#include "settings/folders.h"
#include "support/run_kavelin.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class NotesCommand : public ::testing::Test {
 protected:
  QString Note(const QString& fileName) const { return LocalNotesFolder() + fileName; }

  TempHome home_;  // the command runs with this home: its notes are the test's
};

TEST_F(NotesCommand, NewNotesAreGbkWithCrLfAndReadBackAsUtf8) {
  CommandRun made = RunKavelin({"notes", "new", "日记"}, "第一行\n要 second\n");
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  EXPECT_EQ(ReadFileForTest(Note("日记.txt")), "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xD2\xAA second\r\n");
  // Text GBK cannot hold keeps its characters: UTF-8 with a byte order mark.
  ASSERT_EQ(RunKavelin({"notes", "new", "emoji.txt"}, "😀\n").exitCode, 0);
  EXPECT_EQ(ReadFileForTest(Note("emoji.txt")), "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n");

  // An existing name, with or without ".txt": nothing changes.
  for (const char* name : {"日记", "日记.txt"}) {
    CommandRun again = RunKavelin({"notes", "new", name}, "other");
    EXPECT_EQ(again.exitCode, 1) << name;
    EXPECT_NE(again.err, "");
  }
  EXPECT_EQ(ReadFileForTest(Note("日记.txt")), "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xD2\xAA second\r\n");

  // Whatever the note's encoding, the text comes out as UTF-8 with the note's own line breaks.
  WriteFileForTest(Note("b.TXT"), "\xE4\xB8\xAD\n");
  EXPECT_EQ(RunKavelin({"notes", "cat", "日记"}).out, "第一行\r\n要 second\r\n");
  EXPECT_EQ(RunKavelin({"notes", "cat", "b.TXT"}).out, "中\n");
  EXPECT_EQ(RunKavelin({"notes", "cat", "b"}).out, "");  // "b" stands for "b.txt", which is not there

  CommandRun list = RunKavelin({"notes", "list"});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out, "b\nemoji\n日记\n");
}

// Commands making the same note at once: one makes it, the others say it exists, and the note holds
// the one text whole.
TEST_F(NotesCommand, NotesMadeAtOnceNeverReplaceEachOther) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  std::vector<std::unique_ptr<QProcess>> commands;
  for (int c = 0; c < 6; ++c) {
    commands.push_back(std::make_unique<QProcess>());
    commands.back()->setProcessEnvironment(env);
    commands.back()->start(QCoreApplication::applicationDirPath() + "/../kavelin", {"notes", "new", "同名"});
  }
  for (int c = 0; c < 6; ++c) {
    ASSERT_TRUE(commands[c]->waitForStarted(30000));
    commands[c]->write(QByteArray(2000, char('a' + c)));
    commands[c]->closeWriteChannel();
  }
  int made = -1;
  for (int c = 0; c < 6; ++c) {
    ASSERT_TRUE(commands[c]->waitForFinished(300000));
    if (commands[c]->exitCode() == 0) {
      EXPECT_EQ(made, -1) << "two commands made the note";
      made = c;
    } else {
      EXPECT_EQ(commands[c]->exitCode(), 1) << commands[c]->readAllStandardError().toStdString();
    }
  }
  ASSERT_NE(made, -1);
  EXPECT_EQ(ReadFileForTest(Note("同名.txt")), QByteArray(2000, char('a' + made)));
}

TEST_F(NotesCommand, SearchPrintsNameLineNumberAndLine) {
  WriteFileForTest(Note("gbk.txt"), "\xD6\xD0\xCE\xC4 Apple\r\nno\r\nan apple a day\r\n");
  WriteFileForTest(Note("utf8.txt"),
                   "\xEF\xBB\xBF"
                   "first\npineapple\n");
  WriteFileForTest(Note("long.txt"), QByteArray(40, 'a') + "!");
  // Lines end at a lone CR too, as the editor counts them; a note holding a zero byte is not text.
  WriteFileForTest(Note("mac.txt"), "one\rtwo pear\r");
  WriteFileForTest(Note("bin.txt"), QByteArray("pear\0", 5));
  // A line far longer than the window shows comes out whole.
  const QByteArray wideLine = QByteArray(3000, 'x') + " pear " + QByteArray(3000, 'y');
  WriteFileForTest(Note("wide.txt"), wideLine + "\n");
  struct Case {
    QStringList args;
    int exitCode;
    QByteArray out;
  } cases[] = {
      {{"apple"}, 0, "gbk\t3\tan apple a day\nutf8\t2\tpineapple\n"},
      {{"-i", "APPLE"}, 0, "gbk\t1\t中文 Apple\ngbk\t3\tan apple a day\nutf8\t2\tpineapple\n"},
      {{"中文"}, 0, "gbk\t1\t中文 Apple\n"},
      {{"pear"}, 0, "mac\t2\ttwo pear\nwide\t1\t" + wideLine + "\n"},
      {{"-e", "^\\w+$"}, 0, "gbk\t2\tno\nmac\t1\tone\nutf8\t1\tfirst\nutf8\t2\tpineapple\n"},
      {{"-e", "p{2}"}, 0, "gbk\t1\t中文 Apple\ngbk\t3\tan apple a day\nutf8\t2\tpineapple\n"},
      {{"-e", "a[np]"}, 0, "gbk\t3\tan apple a day\nutf8\t2\tpineapple\n"},  // a line once however many matches
      {{"--", "-e"}, 1, ""},
      {{"nowhere"}, 1, ""},
      // A pattern that backtracks without end gives up on that note, says so and goes on.
      {{"-e", "^(a|aa)+$"}, 1, ""},
  };
  for (const Case& c : cases) {
    CommandRun run = RunKavelin(QStringList{"notes", "search"} + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
  }
  EXPECT_NE(RunKavelin({"notes", "search", "-e", "^(a|aa)+$"}).err.indexOf("long"), -1);
}

TEST_F(NotesCommand, HistoryListsTheVersionsNewestFirstEvenOfADeletedNote) {
  const QString folder = HistoryFolderOfNoteName("日记");
  WriteFileForTest(folder + "20260301-090000.txt", "one");
  WriteFileForTest(folder + "20260301-091500.txt", "three");
  WriteFileForTest(folder + "readme.txt", "not a version");
  // No note file: it was deleted, its history stays.
  CommandRun run = RunKavelin({"notes", "history", "日记.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "2026-03-01 09:15:00\t5\n2026-03-01 09:00:00\t3\n");

  WriteFileForTest(Note("new.txt"), "x");
  CommandRun none = RunKavelin({"notes", "history", "new"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "");
}

TEST_F(NotesCommand, WrongArgumentsExitTwoAndMissingNotesOne) {
  struct Case {
    QStringList args;
    int exitCode;
  } cases[] = {
      {{"notes"}, 2},
      {{"notes", "rename"}, 2},
      {{"notes", "list", "x"}, 2},
      {{"notes", "cat"}, 2},
      {{"notes", "cat", "a", "b"}, 2},
      {{"notes", "cat", "../Kavelin.ini"}, 2},
      {{"notes", "cat", ".."}, 2},
      {{"notes", "new", "a/b"}, 2},
      {{"notes", "new", "..txt"}, 2},
      {{"notes", "history", "../../x"}, 2},
      {{"notes", "search"}, 2},
      {{"notes", "search", "-x", "a"}, 2},
      {{"notes", "search", "-e", "("}, 2},
      {{"notes", "cat", "missing"}, 1},
      {{"notes", "history", "missing"}, 1},
  };
  WriteFileForTest(ProgramDataFolder() + "Kavelin.ini", "secret");
  for (const Case& c : cases) {
    CommandRun run = RunKavelin(c.args, "text");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.out, "") << c.args.join(' ').toStdString();
    EXPECT_NE(run.err, "") << c.args.join(' ').toStdString();
  }
  // Nothing was made by the refused commands.
  EXPECT_FALSE(QFile::exists(LocalNotesFolder()));
}

}  // namespace
