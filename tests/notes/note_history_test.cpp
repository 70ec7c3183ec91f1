/*
 * Checks the note history. Before a note in the local notes folder is saved, the content already
 * on disk is copied into a history folder for that note, at most once per minute, and the oldest
 * versions are dropped once a count or byte bound is reached. The fixture's Save follows the note
 * store's order: KeepVersionBeforeSave first, then the write. Versions reads back the bytes of
 * every kept version in list order. Each test runs inside a TempHome. The later tests drive
 * LocalNotes through a stub NoteView to check that history failures never fail a save and are
 * reported once.
 */
#include "notes/note_history.h"

#include "notes/local_notes.h"
#include "settings/folders.h"
#include "support/failing_file_system.h"
#include "support/temp_home.h"

#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Fixed base time. Each save passes an offset in seconds from it, so version times, and the minute
// each falls in, are known in advance.
const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0, 0));

class NoteHistoryTest : public ::testing::Test {
 protected:
  // The default name keeps its .txt, while Versions defaults to the bare name. Both reach the same
  // history folder because HistoryFolderOfNoteName drops the extension, as the naming test shows.
  QString Note(const QString& name = QStringLiteral("日记.txt")) const { return LocalNotesFolder() + name; }

  // A save as the note store makes it: history first, then the note itself.
  HistoryOutcome Save(const QByteArray& bytes, int secondsFromStart, const NoteHistoryLimits& limits = {}) {
    // The history step must run before the write so it still sees the old content on disk. If the
    // two were swapped, the version kept would be the bytes just saved.
    const HistoryOutcome outcome = KeepVersionBeforeSave(Note(), bytes, kStart.addSecs(secondsFromStart), limits);
    WriteFileForTest(Note(), bytes);
    return outcome;
  }

  QList<QByteArray> Versions(const QString& name = QStringLiteral("日记")) const {
    QList<QByteArray> contents;
    // ListNoteVersions lists oldest first, by the time each version carries, so the contents run
    // from oldest to newest.
    for (const NoteVersion& version : ListNoteVersions(HistoryFolderOfNoteName(name)))
      contents << ReadFileForTest(version.path);
    return contents;
  }

  TempHome home_;
};

TEST_F(NoteHistoryTest, SavesThatChangeTheNoteKeepTheContentBeforeThemAtMostOncePerMinute) {
  struct Step {
    int second;
    QByteArray saved;
  };
  struct Case {
    const char* name;
    QByteArray onDisk;  // before the first save; empty: no file
    std::vector<Step> saves;
    QList<QByteArray> versions;
  };
  // Trace of the next-minute case: the save of b at 0 keeps a; c at 30 falls in the same minute
  // and keeps nothing; d at 60 keeps c, the content just before it. In the set-back case, the save
  // at -3600 keeps b with the earlier time, so b lists before a.
  const Case cases[] = {
      {"the bytes as they were, GBK and CR LF kept", "\xD6\xD0\r\n", {{0, "b"}}, {"\xD6\xD0\r\n"}},
      {"no note on disk yet", "", {{0, "a"}}, {}},
      {"the same bytes saved again", "a", {{0, "a"}, {120, "a"}}, {}},
      {"saves within the minute keep the state before it", "a", {{0, "b"}, {30, "c"}, {59, "d"}}, {"a"}},
      {"the next minute keeps a version again", "a", {{0, "b"}, {30, "c"}, {60, "d"}}, {"a", "c"}},
      {"a clock set back does not stop the history", "a", {{0, "b"}, {-3600, "c"}}, {"b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the program data folder empties the history, so no case sees versions left by the
    // one before.
    QDir(ProgramDataFolder()).removeRecursively();
    if (!c.onDisk.isEmpty()) WriteFileForTest(Note(), c.onDisk);
    // An error of 0 means the history step did not fail. A save that keeps nothing, such as the
    // first or a repeat, still reports 0.
    for (const Step& step : c.saves) EXPECT_EQ(Save(step.saved, step.second).error, 0);
    // A clock set back names its version earlier: the list is by time, not by order of saving.
    EXPECT_EQ(Versions(), c.versions);
  }
}

TEST_F(NoteHistoryTest, TheOldestVersionsGoFirstOnceTheCountOrTheSizeIsReached) {
  WriteFileForTest(Note(), "v0");
  // Sixty saves one minute apart keep v0 to v59, one version each. The count bound of 50 drops the
  // ten oldest, v0 to v9.
  for (int i = 1; i <= 60; ++i) Save("v" + QByteArray::number(i), i * 60);
  const QList<QByteArray> kept = Versions();
  ASSERT_EQ(kept.size(), 50);
  EXPECT_EQ(kept.front(), "v10");
  EXPECT_EQ(kept.back(), "v59");

  // Ten bytes of history: the newest versions that fit stay; a note larger than the whole bound
  // keeps none and leaves the others alone.
  QDir(ProgramDataFolder()).removeRecursively();
  const NoteHistoryLimits small{50, 10, 60};
  WriteFileForTest(Note(), "1111");
  Save("2222", 0, small);
  Save("3333", 60, small);
  Save("44444444444", 120, small);
  // Trace: the saves keep 1111, 2222 and 3333, twelve bytes in all. That is over the ten-byte
  // bound, so the oldest goes and eight bytes remain.
  EXPECT_EQ(Versions(), (QList<QByteArray>{"2222", "3333"}));
  Save("5", 180, small);
  // The save of 5 would keep the eleven bytes of 44444444444, more than the whole bound, so
  // nothing is added and the two versions stay.
  EXPECT_EQ(Versions(), (QList<QByteArray>{"2222", "3333"}));
}

TEST_F(NoteHistoryTest, AFolderOfManyVersionsIsCutToTheBoundByTheNextSave) {
  // Versions brought back by a restore, or put there by hand, beyond the bound.
  const QString folder = HistoryFolderOfNoteName(QStringLiteral("日记"));
  for (int i = 0; i < 300; ++i)
    WriteFileForTest(folder + kStart.addSecs(-60 * (i + 1)).toString(QStringLiteral("yyyyMMdd-HHmmss")) + ".txt", "x");
  WriteFileForTest(folder + "notes about the history.txt", "not a version");
  EXPECT_EQ(ListNoteVersions(folder).size(), 300u);
  WriteFileForTest(Note(), "old");
  EXPECT_TRUE(Save("new", 0).kept);
  const std::vector<NoteVersion> versions = ListNoteVersions(folder);
  ASSERT_EQ(versions.size(), 50u);
  // The newest version, last in the list, is the one this save kept: time kStart and the three
  // bytes of old.
  EXPECT_EQ(versions.back().time, kStart);
  EXPECT_EQ(versions.back().size, 3);
  EXPECT_EQ(ReadFileForTest(folder + "notes about the history.txt"), "not a version");
}

TEST_F(NoteHistoryTest, NamesStayOneFolderInsideTheHistory) {
  const QString root = NoteHistoryRoot();
  EXPECT_EQ(root, ProgramDataFolder() + QStringLiteral("历史版本/"));
  struct Case {
    QString name;
    QString folder;  // empty: no history
  };
  // The .txt extension is dropped whatever its case. Names that leave nothing, dot names,
  // separators and a NUL all give an empty folder, meaning no history, so no name reaches outside
  // the root.
  const Case cases[] = {
      {"日记", root + "日记/"},
      {"日记.txt", root + "日记/"},
      {"A.TXT", root + "A/"},
      {"", ""},
      {".txt", ""},
      {".", ""},
      {"..", ""},
      {"...txt", ""},
      {"../x", ""},
      {"a/b", ""},
      {QString("a") + QChar(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryFolderOfNoteName(c.name), c.folder) << c.name.toStdString();

  EXPECT_EQ(HistoryFolderOfNotePath(Note(QStringLiteral("a.txt"))), root + "a/");
  // Only the notes of the local notes folder keep a history.
  for (const QString& path :
       {TempNotePath(), LocalNotesFolder() + "sub/a.txt", LocalNotesFolder() + "a.md", home_.path() + "/elsewhere.txt"})
    EXPECT_EQ(HistoryFolderOfNotePath(path), QString()) << path.toStdString();
}

// Through the note store: a full disk for the history never fails the save, the user hears of it
// once, and a deleted note's history stays for the note brought back.
class HistoryView : public NoteView {
 public:
  QString EditorText() const override { return text; }
  void ShowNoteText(const QString& t) override { text = t; }
  bool EditorEdited() const override { return edited; }
  void MarkSaved() override { edited = false; }
  void ShowNoteRows(const QString&, const QStringList&) override {}
  void AppendNoteRow(const QString&, const QString&) override {}
  void ShowNoteName(const QString&) override {}
  std::optional<QString> AskNoteName() override { return std::nullopt; }
  std::optional<QString> AskFileToOpen() override { return std::nullopt; }
  void OpenFolder(const QString&) override {}
  void ShowNoteReadOnly(bool) override {}
  // Every question is answered so that saving goes on without a prompt.
  bool AskToEditNoteAnyway(const QString&) override { return true; }
  bool AskToOverwriteNote(const QString&) override { return true; }
  // Records the path of each failed save; these tests expect none.
  void ReportSaveFailure(const QString& path, const QString&) override { failures << path; }
  ChangedNoteChoice AskAboutChangedNote(const QString&) override { return ChangedNoteChoice::Overwrite; }
  // Collects every history problem shown, so a test can count how often the user was told.
  void ShowHistoryProblem(const QString& reason) override { historyProblems << reason; }

  // Sets the text and marks it edited, as typing would, so the next SaveSnapshot has something to
  // write.
  void Type(const QString& t) {
    text = t;
    edited = true;
  }

  QString text;
  bool edited = false;
  QStringList failures;
  QStringList historyProblems;
};

TEST_F(NoteHistoryTest, AFullDiskForTheHistoryNeverFailsTheSaveAndIsToldOnce) {
  HistoryView view;
  LocalNotes notes(view);
  WriteFileForTest(Note(), "first");
  notes.setCurrentPath(Note());
  notes.OpenCurrentNote();
  {
    // The failures apply only while this object lives, so the save after the closing brace writes
    // its history again.
    FailingFileSystem files;
    // Writes whose path holds the history root's folder name fail with ENOSPC. The note's own
    // write lies outside that folder and still succeeds.
    files.Fail({FileCall::Write, ENOSPC, "历史版本"});
    view.Type(QStringLiteral("second"));
    EXPECT_TRUE(notes.SaveSnapshot());
    view.Type(QStringLiteral("third"));
    EXPECT_TRUE(notes.SaveSnapshot());
    EXPECT_EQ(ReadFileForTest(Note()), "third");
    EXPECT_EQ(view.failures, QStringList());
    // Two failed history writes, a single report.
    EXPECT_EQ(view.historyProblems, QStringList{QStringLiteral("磁盘空间不足")});
  }
  EXPECT_EQ(Versions(), QList<QByteArray>());
  // A kept version ends the run of failures: the next failure is told again.
  view.Type(QStringLiteral("fourth"));
  EXPECT_TRUE(notes.SaveSnapshot());
  // The version holds third, the content before fourth. No new problem is shown because the
  // history write succeeded.
  EXPECT_EQ(Versions(), QList<QByteArray>{"third"});
  EXPECT_EQ(view.historyProblems.size(), 1);
}

TEST_F(NoteHistoryTest, ADeletedNoteKeepsItsHistory) {
  HistoryView view;
  LocalNotes notes(view);
  WriteFileForTest(Note(), "before");
  notes.setCurrentPath(Note());
  notes.OpenCurrentNote();
  view.Type(QStringLiteral("after"));
  ASSERT_TRUE(notes.SaveSnapshot());
  ASSERT_EQ(notes.DeleteCurrentNote(), QString());
  ASSERT_FALSE(QFile::exists(Note()));
  // The version kept before the save of after is still listed once the note file is gone.
  EXPECT_EQ(Versions(), QList<QByteArray>{"before"});
}

}  // namespace
