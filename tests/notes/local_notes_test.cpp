#include "notes/local_notes.h"

#include "platform/folder_listing.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/note_saving_switch.h"
#include "support/failing_file_system.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fstream>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

class FakeView : public NoteView {
 public:
  QString EditorText() const override { return text; }
  void ShowNoteText(const QString& t) override {
    text = t;
    edited = false;
  }
  bool EditorEdited() const override { return edited; }
  void MarkSaved() override { edited = false; }
  void ShowNoteRows(const QString& folder, const QStringList& names) override {
    rows.clear();
    for (const QString& n : names) rows << folder + n;
  }
  void AppendNoteRow(const QString& folder, const QString& fileName) override { rows << folder + fileName; }
  void ShowNoteName(const QString& n) override { name = n; }
  std::optional<QString> AskNoteName() override { return answerName; }
  std::optional<QString> AskFileToOpen() override { return answerFile; }
  void OpenFolder(const QString& folder) override { openedFolder = folder; }
  void ShowNoteReadOnly(bool on) override { readOnly = on; }
  bool AskToEditNoteAnyway(const QString& path) override {
    editQuestions << path;
    return answerEdit;
  }
  bool AskToOverwriteNote(const QString& path) override {
    overwriteQuestions << path;
    return answerOverwrite;
  }
  void ReportSaveFailure(const QString& path, const QString& reason) override {
    failures << path + QStringLiteral(": ") + reason;
  }
  ChangedNoteChoice AskAboutChangedNote(const QString& path) override {
    changedQuestions << path;
    return answerChanged;
  }
  bool AskToRenameForeignNote(const QString& row, const QString& newName) override {
    renameQuestions << row + QStringLiteral(" -> ") + newName;
    return answerRename;
  }
  void ReportUndecodableName(const QString& path) override { failures << path; }
  void ReportRenameFailure(const QString& row, const QString& newName, const QString& reason) override {
    failures << row + QStringLiteral(" -> ") + newName + QStringLiteral(": ") + reason;
  }

  void Type(const QString& t) {
    text = t;
    edited = true;
  }

  QString text;
  bool edited = false;
  QStringList rows;
  QString name;
  std::optional<QString> answerName;
  std::optional<QString> answerFile;
  QString openedFolder;
  bool readOnly = false;
  bool answerEdit = false;
  bool answerOverwrite = false;
  QStringList editQuestions;
  QStringList overwriteQuestions;
  QStringList failures;
  QStringList changedQuestions;
  ChangedNoteChoice answerChanged = ChangedNoteChoice::Stay;
  QStringList renameQuestions;
  bool answerRename = false;
};

class LocalNotesTest : public ::testing::Test {
 protected:
  QString Note(const QString& name) const { return LocalNotesFolder() + name; }

  TempHome home_;
  FakeView view_;
  LocalNotes notes_{view_};
};

TEST_F(LocalNotesTest, ListsTextNotesByNameAndOpensTheCurrentOne) {
  WriteFileForTest(Note(QStringLiteral("b.txt")), "\xD6\xD0");
  WriteFileForTest(Note(QStringLiteral("A.TXT")), "x");
  WriteFileForTest(Note(QStringLiteral("c.md")), "x");
  WriteFileForTest(Note(QStringLiteral("sub/d.txt")), "x");
  notes_.setCurrentPath(Note(QStringLiteral("b.txt")));
  notes_.ListLocalNotes();
  EXPECT_EQ(view_.rows, (QStringList{Note(QStringLiteral("A.TXT")), Note(QStringLiteral("b.txt"))}));
  EXPECT_EQ(view_.text, QStringLiteral("中"));
  EXPECT_EQ(view_.name, QStringLiteral("b"));
}

TEST_F(LocalNotesTest, ChoosingAnotherNoteSavesOnlyAnEditedNote) {
  // Untouched, even a note whose line breaks a save would change stays as it is.
  const QByteArray utf8 = "\xE4\xB8\xAD\n\r\n";
  WriteFileForTest(Note(QStringLiteral("a.txt")), utf8);
  WriteFileForTest(Note(QStringLiteral("b.txt")), "bee");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.OpenCurrentNote();
  notes_.SelectNote(LocalNotesFolder(), QStringLiteral("b.txt"));
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), utf8);
  EXPECT_EQ(view_.text, QStringLiteral("bee"));

  view_.Type(QStringLiteral("第一行\n二"));
  notes_.SelectNote(LocalNotesFolder(), QStringLiteral("a.txt"));
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("b.txt"))), QByteArray("\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB6\xFE"));
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("a.txt")));
}

TEST_F(LocalNotesTest, AnEditedNoteKeepsItsEncodingAndLineBreaks) {
  struct Case {
    const char* name;
    QByteArray before;
    QByteArray after;  // the note once "!" is typed at its end
  };
  const Case cases[] = {
      {"GBK, CR LF", "\xD6\xD0\r\n", "\xD6\xD0\r\n!"},
      {"GBK, LF", "\xD6\xD0\n\xCE\xC4\n", "\xD6\xD0\n\xCE\xC4\n!"},
      {"GBK that is valid UTF-8 too", "\xD2\xAA\xCB\xB5", "\xD2\xAA\xCB\xB5!"},
      {"UTF-8 without a mark, LF", "\xE4\xB8\xAD\n", "\xE4\xB8\xAD\n!"},
      {"UTF-8 with a mark, CR LF", "\xEF\xBB\xBF\xC3\xA9\r\n", "\xEF\xBB\xBF\xC3\xA9\r\n!"},
      {"old Mac line breaks", "a\rb\r", "a\rb\r!"},
      {"mixed: the kind that occurs most", "a\nb\nc\r\n", "a\nb\nc\n!"},
      {"empty note: GBK with CR LF", "", "\xD6\xD0\r\n!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileForTest(Note(QStringLiteral("n.txt")), c.before);
    notes_.setCurrentPath(Note(QStringLiteral("n.txt")));
    notes_.OpenCurrentNote();
    EXPECT_FALSE(view_.readOnly);
    view_.Type(c.before.isEmpty() ? QStringLiteral("中\n!") : view_.text + QLatin1Char('!'));
    EXPECT_TRUE(notes_.SaveSnapshot());
    EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("n.txt"))), c.after);
  }
  EXPECT_TRUE(view_.editQuestions.isEmpty());
}

TEST_F(LocalNotesTest, ANoteThatIsNotTextOpensReadOnlyAndIsOverwrittenOnlyOnYes) {
  const QByteArray binary(
      "\x7F"
      "ELF\x02\x01\x00\x00\xFF\xD6",
      10);
  const QString path = Note(QStringLiteral("bin.txt"));
  WriteFileForTest(path, binary);
  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  notes_.setCurrentPath(path);
  notes_.OpenCurrentNote();
  EXPECT_TRUE(view_.readOnly);
  EXPECT_EQ(view_.editQuestions, QStringList{path});

  // Asked once a session: back to it through the list, it opens read-only without asking.
  notes_.SelectNote(LocalNotesFolder(), QStringLiteral("a.txt"));
  EXPECT_FALSE(view_.readOnly);
  notes_.SelectNote(LocalNotesFolder(), QStringLiteral("bin.txt"));
  EXPECT_TRUE(view_.readOnly);
  EXPECT_EQ(view_.editQuestions.size(), 1);

  // A command replaced the text: the save asks, and No leaves the file alone without asking again.
  view_.Type(QStringLiteral("replaced"));
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(view_.overwriteQuestions, QStringList{path});
  EXPECT_EQ(ReadFileForTest(path), binary);

  view_.Type(QStringLiteral("replaced"));
  view_.answerOverwrite = true;
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(path), QByteArray("replaced"));
}

TEST_F(LocalNotesTest, SayingYesWhenItOpensLetsTheUserEditAndSave) {
  const QString path = Note(QStringLiteral("broken.txt"));
  WriteFileForTest(path, "ab\xFF\n");  // 0xFF starts no GBK character
  view_.answerEdit = true;
  notes_.setCurrentPath(path);
  notes_.OpenCurrentNote();
  EXPECT_FALSE(view_.readOnly);
  view_.Type(QStringLiteral("ab\n"));
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_TRUE(view_.overwriteQuestions.isEmpty());
  EXPECT_EQ(ReadFileForTest(path), QByteArray("ab\n"));
}

TEST_F(LocalNotesTest, NoNoteOpenSavesToTheTempNote) {
  view_.Type(QStringLiteral("scratch"));
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(TempNotePath()), QByteArray("scratch"));
  // An empty selection opens the temp note.
  notes_.SelectNote(QString(), QString());
  EXPECT_EQ(notes_.currentPath(), TempNotePath());
  EXPECT_EQ(view_.text, QStringLiteral("scratch"));
}

TEST_F(LocalNotesTest, AFailedSaveKeepsTheEditPending) {
  notes_.setCurrentPath(home_.path() + QStringLiteral("/no/such/folder/x.txt"));
  view_.Type(QStringLiteral("keep me"));
  EXPECT_FALSE(notes_.SaveSnapshot());
  EXPECT_TRUE(view_.edited);
  EXPECT_EQ(view_.failures, QStringList{notes_.currentPath() + QStringLiteral(": 文件夹不存在")});
}

// Every command that saves and then replaces the editor stops when the save fails: the note stays
// open with the edit, and the user is told which file and why.
TEST_F(LocalNotesTest, AFailedSaveStopsWhatWouldReplaceTheEditor) {
  struct Fault {
    const char* name;
    int error;
    FileCall call;
    const char* reason;
  };
  const Fault faults[] = {
      {"notes folder without write access", EACCES, FileCall::Open, "没有写入权限"},
      {"disk full", ENOSPC, FileCall::Write, "磁盘空间不足"},
      {"rename onto the note refused", EROFS, FileCall::Rename, "磁盘是只读的"},
  };
  const std::function<void(LocalNotes&, FakeView&)> commands[] = {
      [this](LocalNotes& notes, FakeView&) { notes.SelectNote(LocalNotesFolder(), QStringLiteral("b.txt")); },
      [](LocalNotes& notes, FakeView& view) {
        view.answerName = QStringLiteral("c");
        notes.NewNote();
      },
      [this](LocalNotes& notes, FakeView& view) {
        view.answerFile = Note(QStringLiteral("b.txt"));
        notes.OpenExternalFile();
      },
  };
  for (const Fault& fault : faults) {
    for (const auto& command : commands) {
      SCOPED_TRACE(fault.name);
      TempHome home;
      FakeView view;
      LocalNotes notes(view);
      WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
      WriteFileForTest(Note(QStringLiteral("b.txt")), "bee");
      notes.setCurrentPath(Note(QStringLiteral("a.txt")));
      notes.ListLocalNotes();
      view.Type(QStringLiteral("typed"));
      FailingFileSystem files;
      files.Fail({fault.call, fault.error, QFile::encodeName(LocalNotesFolder()).toStdString()});
      command(notes, view);
      EXPECT_EQ(notes.currentPath(), Note(QStringLiteral("a.txt")));
      EXPECT_EQ(view.text, QStringLiteral("typed"));
      EXPECT_TRUE(view.edited);
      EXPECT_EQ(view.failures,
                QStringList{Note(QStringLiteral("a.txt")) + QStringLiteral(": ") + QString::fromUtf8(fault.reason)});
      files.Heal();
      EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), QByteArray("old"));
      EXPECT_FALSE(QFile::exists(Note(QStringLiteral("c.txt"))));
      // Once the disk takes it again, the same command goes through.
      command(notes, view);
      EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), QByteArray("typed"));
      EXPECT_NE(notes.currentPath(), Note(QStringLiteral("a.txt")));
    }
  }
}

// A note file, or the whole notes folder, removed while the note is open is simply written again.
TEST_F(LocalNotesTest, ANoteRemovedBehindTheProgramIsWrittenAgain) {
  for (const bool wholeFolder : {false, true}) {
    TempHome home;
    FakeView view;
    LocalNotes notes(view);
    WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
    notes.setCurrentPath(Note(QStringLiteral("a.txt")));
    notes.ListLocalNotes();
    view.Type(QStringLiteral("typed"));
    if (wholeFolder)
      QDir(LocalNotesFolder()).removeRecursively();
    else
      QFile::remove(Note(QStringLiteral("a.txt")));
    EXPECT_TRUE(notes.SaveSnapshot());
    EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), QByteArray("typed"));
    EXPECT_TRUE(view.changedQuestions.isEmpty());
  }
}

// Another program changed the note after it was opened: the user decides, nothing is overwritten
// silently.
TEST_F(LocalNotesTest, ANoteChangedBehindTheProgramIsNotOverwritten) {
  struct Case {
    ChangedNoteChoice answer;
    bool goesOn;
    QByteArray fileAfter;
  };
  const Case cases[] = {
      {ChangedNoteChoice::Overwrite, true, "mine"},
      {ChangedNoteChoice::KeepTheirs, true, "theirs, longer"},
      {ChangedNoteChoice::Stay, false, "theirs, longer"},
  };
  for (const Case& c : cases) {
    TempHome home;
    FakeView view;
    LocalNotes notes(view);
    WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
    WriteFileForTest(Note(QStringLiteral("b.txt")), "bee");
    notes.setCurrentPath(Note(QStringLiteral("a.txt")));
    notes.ListLocalNotes();
    view.Type(QStringLiteral("mine"));
    WriteFileForTest(Note(QStringLiteral("a.txt")), "theirs, longer");
    view.answerChanged = c.answer;
    EXPECT_EQ(notes.SelectNote(LocalNotesFolder(), QStringLiteral("b.txt")), c.goesOn);
    EXPECT_EQ(view.changedQuestions, QStringList{Note(QStringLiteral("a.txt"))});
    EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), c.fileAfter);
    EXPECT_EQ(view.text, c.goesOn ? QStringLiteral("bee") : QStringLiteral("mine"));
  }
  // The program's own save is no change behind it: saving twice asks nothing.
  FakeView view;
  LocalNotes notes(view);
  notes.setCurrentPath(Note(QStringLiteral("own.txt")));
  notes.OpenCurrentNote();
  for (const char* text : {"one", "two"}) {
    view.Type(QString::fromUtf8(text));
    EXPECT_TRUE(notes.SaveSnapshot());
  }
  EXPECT_TRUE(view.changedQuestions.isEmpty());
}

// Unattended (a signal, the session's end) nobody can be asked: an edit that cannot go into its note
// goes to a recovery copy, which the settings remember for the next start.
TEST_F(LocalNotesTest, AnUnattendedSaveThatCannotWriteKeepsARecoveryCopy) {
  for (const bool changedBehind : {false, true}) {
    TempHome home;
    FakeView view;
    LocalNotes notes(view);
    WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
    notes.setCurrentPath(Note(QStringLiteral("a.txt")));
    notes.ListLocalNotes();
    view.Type(QStringLiteral("无法保存的内容"));
    FailingFileSystem files;
    if (changedBehind)
      WriteFileForTest(Note(QStringLiteral("a.txt")), "theirs");
    else
      files.Fail({FileCall::Write, ENOSPC, QFile::encodeName(LocalNotesFolder()).toStdString()});
    EXPECT_TRUE(notes.SaveSnapshot(SaveMode::Unattended));
    EXPECT_TRUE(view.failures.isEmpty());
    EXPECT_TRUE(view.changedQuestions.isEmpty());
    EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), changedBehind ? QByteArray("theirs") : QByteArray("old"));
    const QString copy = notes.recoveryCopy();
    EXPECT_TRUE(copy.startsWith(ProgramDataFolder() + QStringLiteral("恢复副本/a "))) << copy.toStdString();
    EXPECT_EQ(ReadFileForTest(copy), QByteArray("\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xB5\xC4\xC4\xDA\xC8\xDD"));
    EXPECT_EQ(ReadSetting(keys::kRecoveryCopy), copy);
  }
}

// Once "重置清空", a restore or a restart has begun, nothing writes the note back.
TEST_F(LocalNotesTest, NothingIsSavedOnceSavingWasStopped) {
  WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  view_.Type(QStringLiteral("typed"));
  StopSavingNotes();
  EXPECT_TRUE(notes_.SaveSnapshot());
  EXPECT_TRUE(notes_.SaveSnapshot(SaveMode::Unattended));
  ResumeSavingNotesForTesting();
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), QByteArray("old"));
  EXPECT_TRUE(notes_.recoveryCopy().isEmpty());
}

TEST_F(LocalNotesTest, NewNoteCreatesAnEmptyNoteAndNeverEmptiesAnExistingOne) {
  notes_.ListLocalNotes();
  view_.answerName = QStringLiteral("日记");
  notes_.NewNote();
  EXPECT_EQ(view_.rows, QStringList{Note(QStringLiteral("日记.txt"))});
  EXPECT_TRUE(QFile::exists(Note(QStringLiteral("日记.txt"))));
  EXPECT_EQ(view_.name, QStringLiteral("日记"));

  view_.Type(QStringLiteral("今天"));
  view_.answerName = QStringLiteral("日记");
  notes_.NewNote();  // the same name again: the text typed is saved and the note stays
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("日记.txt"))), QByteArray("\xBD\xF1\xCC\xEC"));
  EXPECT_EQ(view_.text, QStringLiteral("今天"));
  EXPECT_EQ(view_.rows.size(), 1);
}

// A note of the same name made by a command between the look and the creation is opened as it is.
TEST_F(LocalNotesTest, NewNoteNeverEmptiesANoteMadeMeanwhile) {
  notes_.ListLocalNotes();
  FailingFileSystem files;
  files.AppearBefore(FileCall::RenameNoReplace, "/日记.txt", "\xD7\xF2\xCC\xEC");  // 昨天 in GBK
  view_.answerName = QStringLiteral("日记");
  notes_.NewNote();
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("日记.txt"))), QByteArray("\xD7\xF2\xCC\xEC"));
  EXPECT_EQ(view_.text, QStringLiteral("昨天"));
  EXPECT_EQ(view_.rows, QStringList{Note(QStringLiteral("日记.txt"))});
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("日记.txt")));
  EXPECT_TRUE(view_.failures.isEmpty());
  EXPECT_EQ(QDir(LocalNotesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"日记.txt"});
}

// Notes made or removed behind the program join or leave the rows; the open note is not read,
// saved or touched, however edited it is.
TEST_F(LocalNotesTest, RelistingFollowsTheFolderAndLeavesTheOpenNoteAlone) {
  WriteFileForTest(Note(QStringLiteral("b.txt")), "b");
  notes_.setCurrentPath(Note(QStringLiteral("b.txt")));
  notes_.ListLocalNotes();
  view_.Type(QStringLiteral("typed, not saved"));
  EXPECT_FALSE(notes_.RelistLocalNotes());  // nothing changed: the rows stay as they are

  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  WriteFileForTest(Note(QStringLiteral("b.txt")), "changed behind");
  EXPECT_TRUE(notes_.RelistLocalNotes());
  EXPECT_EQ(view_.rows, (QStringList{Note(QStringLiteral("a.txt")), Note(QStringLiteral("b.txt"))}));
  EXPECT_EQ(view_.text, QStringLiteral("typed, not saved"));
  EXPECT_TRUE(view_.edited);
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("b.txt"))), QByteArray("changed behind"));

  // The open note itself removed: its row goes, its text stays in the editor to be saved again.
  QFile::remove(Note(QStringLiteral("b.txt")));
  EXPECT_TRUE(notes_.RelistLocalNotes());
  EXPECT_EQ(view_.rows, QStringList{Note(QStringLiteral("a.txt"))});
  EXPECT_EQ(view_.text, QStringLiteral("typed, not saved"));
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("b.txt")));
}

TEST_F(LocalNotesTest, NewNoteRefusesNamesThatLeaveTheFolder) {
  notes_.ListLocalNotes();
  for (const char* name : {"../escape", "a/b", ""}) {
    view_.answerName = QString::fromUtf8(name);
    notes_.NewNote();
  }
  EXPECT_TRUE(view_.rows.isEmpty());
  EXPECT_FALSE(QFile::exists(LocalNotesFolder() + QStringLiteral("../escape.txt")));
  view_.answerName.reset();  // cancelled: nothing at all
  view_.Type(QStringLiteral("typed"));
  notes_.NewNote();
  EXPECT_EQ(view_.text, QStringLiteral("typed"));
}

TEST_F(LocalNotesTest, OpenExternalFileSavesFirstAndOpensInPlace) {
  WriteFileForTest(Note(QStringLiteral("a.txt")), "old");
  const QString outside = home_.path() + QStringLiteral("/outside.log");
  WriteFileForTest(outside, "\xEF\xBB\xBFout");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  view_.Type(QStringLiteral("new"));
  view_.answerFile = outside;
  notes_.OpenExternalFile();
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), QByteArray("new"));
  EXPECT_EQ(view_.text, QStringLiteral("out"));
  EXPECT_EQ(notes_.currentPath(), outside);
  EXPECT_EQ(view_.rows.size(), 1);
}

TEST_F(LocalNotesTest, DeleteMovesTheNoteToTheTrashAndListsAgain) {
  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  WriteFileForTest(Note(QStringLiteral("b.txt")), "b");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  EXPECT_EQ(notes_.DeleteCurrentNote(), QString());
  EXPECT_FALSE(QFile::exists(Note(QStringLiteral("a.txt"))));
  EXPECT_EQ(ReadFileForTest(home_.path() + "/.local/share/Trash/files/a.txt"), "a");
  EXPECT_EQ(view_.rows, QStringList{Note(QStringLiteral("b.txt"))});
  EXPECT_TRUE(notes_.currentPath().isEmpty());
  EXPECT_TRUE(view_.text.isEmpty());
  EXPECT_EQ(notes_.DeleteCurrentNote(), QString());  // nothing open: still lists
  EXPECT_EQ(view_.rows.size(), 1);
}

// Without a trash the note is not destroyed: it stays on disk and in the editor, edit included.
TEST_F(LocalNotesTest, DeleteWithoutATrashKeepsTheNote) {
  WriteFileForTest(home_.path() + "/blocked", "");
  ScopedEnvironment dataHome("XDG_DATA_HOME", (home_.path() + "/blocked/share").toUtf8());
  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  view_.Type(QStringLiteral("a and more"));
  EXPECT_FALSE(notes_.DeleteCurrentNote().isEmpty());
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), "a");
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("a.txt")));
  EXPECT_EQ(view_.text, QStringLiteral("a and more"));
  EXPECT_TRUE(view_.edited);
}

TEST_F(LocalNotesTest, NotesFolderIsTheProgramFolder) {
  notes_.OpenNotesFolder();
  EXPECT_EQ(view_.openedFolder, ProgramDataFolder());
}

// A note file named in GBK ("笔记.txt"), as an archive made on an older system leaves it. The name
// cannot be a QString, so the file is made by its bytes.
const std::string kGbkName = "\xB1\xCA\xBC\xC7.txt";

std::string NotesFolderBytes() { return QFile::encodeName(LocalNotesFolder()).toStdString(); }

void WriteByRawName(const std::string& name, const std::string& bytes) {
  QDir().mkpath(LocalNotesFolder());
  std::ofstream(NotesFolderBytes() + name, std::ios::binary) << bytes;
}

std::optional<std::string> ReadByRawName(const std::string& name) {
  std::ifstream file(NotesFolderBytes() + name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Removes the GBK-named note at the end of a test: the temporary folder, read through decoded names,
// could not.
struct GbkNamedNoteRemover {
  ~GbkNamedNoteRemover() { ::unlink((NotesFolderBytes() + kGbkName).c_str()); }
};

// The files in the notes folder, whatever their names.
size_t NoteFileCount() { return ReadFolderEntries(NotesFolderBytes(), FolderLinks::AsFiles).files.size(); }

const QString kGbkRow = QStringLiteral("笔记.txt（GBK 文件名）");

// Answered No, the note is neither renamed nor opened: the open note stays, and an edit made then
// goes to it, never to a file of a garbled name.
TEST_F(LocalNotesTest, AForeignNameLeftAsItIsIsNotOpened) {
  GbkNamedNoteRemover remover;
  WriteByRawName(kGbkName, "\xD6\xD0");
  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  EXPECT_EQ(view_.rows, (QStringList{Note(QStringLiteral("a.txt")), Note(kGbkRow)}));

  EXPECT_FALSE(notes_.SelectNote(LocalNotesFolder(), kGbkRow));
  EXPECT_EQ(view_.renameQuestions, QStringList{kGbkRow + QStringLiteral(" -> 笔记.txt")});
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("a.txt")));
  EXPECT_EQ(view_.text, QStringLiteral("a"));
  view_.Type(QStringLiteral("a2"));
  ASSERT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), "a2");
  EXPECT_EQ(ReadByRawName(kGbkName), "\xD6\xD0");
  EXPECT_EQ(NoteFileCount(), 2u);
}

// Answered Yes, the file takes the name as read, opens with its text, and a save writes that file.
TEST_F(LocalNotesTest, AForeignNameRenamedOpensTheNote) {
  GbkNamedNoteRemover remover;
  WriteByRawName(kGbkName, "\xD6\xD0");
  notes_.ListLocalNotes();
  view_.answerRename = true;
  EXPECT_TRUE(notes_.SelectNote(LocalNotesFolder(), kGbkRow));
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("笔记.txt")));
  EXPECT_EQ(view_.text, QStringLiteral("中"));
  EXPECT_EQ(view_.rows, QStringList{Note(QStringLiteral("笔记.txt"))});
  EXPECT_FALSE(ReadByRawName(kGbkName));
  view_.Type(QStringLiteral("中文"));
  ASSERT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("笔记.txt"))), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(NoteFileCount(), 1u);
}

// A rename that cannot go through is told; both files stay as they were and nothing opens.
TEST_F(LocalNotesTest, AForeignNameThatCannotBeRenamedStaysAsItIs) {
  struct Case {
    const char* what;
    bool utf8NameExists;
    bool utf8NameAppears;  // made by another program between the listing and the rename
    int renameError;       // 0: the rename itself works
    const char* reason;
  };
  const Case cases[] = {
      {"the UTF-8 name is taken", true, false, 0, "已有同名的文件"},
      {"the UTF-8 name appears meanwhile", false, true, 0, "已有同名的文件"},
      {"the folder refuses", false, false, EACCES, "没有写入权限"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    GbkNamedNoteRemover remover;
    FakeView view;
    LocalNotes notes(view);
    WriteByRawName(kGbkName, "gbk");
    if (c.utf8NameExists) WriteFileForTest(Note(QStringLiteral("笔记.txt")), "utf8");
    notes.ListLocalNotes();
    FailingFileSystem files;
    if (c.utf8NameAppears)
      files.AppearBefore(FileCall::RenameNoReplace, "/" + QByteArray("笔记.txt").toStdString(), "utf8");
    if (c.renameError) files.Fail({FileCall::RenameNoReplace, c.renameError});
    view.answerRename = true;
    EXPECT_FALSE(notes.SelectNote(LocalNotesFolder(), kGbkRow));
    EXPECT_EQ(view.failures, QStringList{kGbkRow + QStringLiteral(" -> 笔记.txt: ") + QString::fromUtf8(c.reason)});
    EXPECT_TRUE(notes.currentPath().isEmpty());
    EXPECT_EQ(ReadByRawName(kGbkName), "gbk");
    if (c.utf8NameExists || c.utf8NameAppears)
      EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("笔记.txt"))), "utf8");
    else
      EXPECT_FALSE(QFile::exists(Note(QStringLiteral("笔记.txt"))));
  }
}

// A GBK-named file reaching "打开文件" or the command line by its decoded name (stray bytes as U+FFFD)
// is not opened as an empty note, so an edit never makes a second file of the garbled name.
TEST_F(LocalNotesTest, AGarbledPathToOpenIsRefused) {
  GbkNamedNoteRemover remover;
  WriteByRawName(kGbkName, "\xD6\xD0");
  WriteFileForTest(Note(QStringLiteral("a.txt")), "a");
  notes_.setCurrentPath(Note(QStringLiteral("a.txt")));
  notes_.ListLocalNotes();
  const QString garbled = QFile::decodeName(QByteArray::fromStdString(NotesFolderBytes() + kGbkName));
  ASSERT_TRUE(garbled.contains(QChar::ReplacementCharacter));

  view_.Type(QStringLiteral("a2"));
  EXPECT_FALSE(notes_.OpenFile(garbled));
  EXPECT_EQ(view_.failures, QStringList{garbled});
  EXPECT_EQ(notes_.currentPath(), Note(QStringLiteral("a.txt")));
  ASSERT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(Note(QStringLiteral("a.txt"))), "a2");
  EXPECT_EQ(NoteFileCount(), 2u);
  // Remembered as the open note (by an older session), it gives way to the temp note.
  notes_.setCurrentPath(garbled);
  notes_.ListLocalNotes();
  EXPECT_TRUE(notes_.currentPath().isEmpty());
  view_.Type(QStringLiteral("temp"));
  ASSERT_TRUE(notes_.SaveSnapshot());
  EXPECT_EQ(ReadFileForTest(TempNotePath()), "temp");
  EXPECT_EQ(NoteFileCount(), 2u);
  // An existing file whose name holds U+FFFD opens as any other.
  WriteFileForTest(Note(QStringLiteral("\uFFFD.txt")), "b");
  EXPECT_TRUE(notes_.OpenFile(Note(QStringLiteral("\uFFFD.txt"))));
  EXPECT_EQ(view_.text, QStringLiteral("b"));
}

}  // namespace
