// The main window driven as a user would: the note list, the editor, the menus and the start-up and
// closing steps, offscreen, in a temporary home. No feature is wired; hooks are filled per test.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/note_list_rows.h"
#include "shell/restart.h"
#include "notes/document_filler.h"
#include "notes/folder_change_watch.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_autosave.h"
#include "notes/note_dialogs.h"
#include "notes/translation_window.h"
#include "support/failing_file_system.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QScreen>
#include <QtTest>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

QString Note(const QString& name) { return LocalNotesFolder() + name; }

QTreeWidgetItem* RowNamed(MainWindow& window, const QString& fileName) {
  const auto found = window.noteList()->findItems(fileName, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}

void Choose(MainWindow& window, const QString& fileName) {
  QTreeWidgetItem* row = RowNamed(window, fileName);
  QVERIFY2(row, qPrintable(fileName));
  window.noteList()->setCurrentItem(row);
}

// Key presses carrying the text, as an input method delivers characters that have no key of their own.
void TypeAtEnd(MainWindow& window, const QString& text) {
  window.editor()->moveCursor(QTextCursor::End);
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(window.editor(), &press);
}

QString Part(MainWindow& window, int part) { return window.statusPart(part)->text(); }

// A note large enough to be read in the background: `line` as often as it takes, and its text.
struct LargeNote {
  QByteArray bytes;
  QString text;
};
LargeNote Repeated(const QByteArray& head, const QByteArray& line, const QString& lineText, const QByteArray& tail = {},
                   const QString& tailText = {}) {
  LargeNote note{head, QString()};
  while (note.bytes.size() < 1200 * 1024) {
    note.bytes += line;
    note.text += lineText;
  }
  note.bytes += tail;
  note.text += tailText;
  return note;
}

bool LoadingNoticeShown(MainWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("loadingNotice"))->isVisibleTo(&window);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QStringList calls_;
  QList<MessageBoxRequest> boxes_;  // every message box asked, answered with `answer_`
  int answer_ = kReminderNo;

  // A started window whose hooks record their calls; `background` receives the background window.
  std::unique_ptr<MainWindow> Start(QWidget** background = nullptr) {
    auto window = std::make_unique<MainWindow>();
    MainWindowHooks& hooks = window->hooks();
    hooks.applySkin = [this](int index) { calls_ << QStringLiteral("skin %1").arg(index); };
    hooks.bindEditorDropTarget = [this](QPlainTextEdit*) { calls_ << QStringLiteral("drop"); };
    hooks.enterCloudMode = [this] { calls_ << QStringLiteral("cloud"); };
    hooks.createBackgroundWindow = [this, background](QWidget* parent) {
      calls_ << QStringLiteral("background");
      auto* w = new QWidget(parent, Qt::Window | Qt::FramelessWindowHint);
      if (background) *background = w;
      return w;
    };
    hooks.applyStoredColours = [this] { calls_ << QStringLiteral("colours"); };
    hooks.applyTransparency = [this](QWidget* w) { calls_ << QStringLiteral("alpha ") + w->windowTitle(); };
    hooks.checkForUpdate = [this] { calls_ << QStringLiteral("update"); };
    window->RunStartup();
    return window;
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    calls_.clear();
    SetNoteDialogsForTesting({});
    boxes_.clear();
    answer_ = kReminderNo;
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request;
      return answer_;
    });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  void firstStartHasTheDefaults() {
    auto window = Start();
    QCOMPARE(calls_, (QStringList{"skin 9", "drop", "background", "colours", "alpha Kavelin", "update"}));
    // The design size, cut where the screen is smaller (the offscreen screen is narrower).
    const QSize available = window->screen()->availableGeometry().size();
    QCOMPARE(window->height(), 540);
    QCOMPARE(window->width() == 960, available.width() >= 960);
    QVERIFY(!window->statusBar()->isHidden());
    QVERIFY(window->Item(items::kShowStatusBar)->isChecked());
    QVERIFY(!window->Item(items::kShowBackground)->isChecked());
    QVERIFY(window->backgroundWindow()->isHidden());
    QVERIFY(window->Item(items::kLocalMode)->isChecked());
    QVERIFY(!window->Item(items::kCloudMode)->isChecked());
    QCOMPARE(ReadSetting(keys::kNoteMode), QStringLiteral("0"));
    QVERIFY(window->editor()->toPlainText().isEmpty());
    QVERIFY(QFileInfo(LocalNotesFolder()).isDir());
    QVERIFY(QFileInfo(BackupFolder()).isDir());
    QCOMPARE(window->hotkeyId(), 0);  // offscreen: nothing to grab
  }

  void noteModeDecidesTheStartMode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("cloud");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("garbage") << "云" << false;
    QTest::newRow("11") << "11" << false;
  }
  void noteModeDecidesTheStartMode() {
    QFETCH(QString, stored);
    QFETCH(bool, cloud);
    WriteFileForTest(Note("a.txt"), "a");
    WriteSetting(keys::kNoteMode, stored);
    auto window = Start();
    QCOMPARE(window->noteMode() == NoteMode::Cloud, cloud);
    QCOMPARE(window->Item(items::kCloudMode)->isChecked(), cloud);
    QCOMPARE(window->Item(items::kLocalMode)->isChecked(), !cloud);
    QCOMPARE(calls_.contains("cloud"), cloud);
    QCOMPARE(window->noteList()->topLevelItemCount(), cloud ? 0 : 1);
    QCOMPARE(ReadSetting(keys::kNoteMode), QString(cloud ? "1" : "0"));
    // Nothing was typed yet: choosing the first note asks about no text to keep.
    QVERIFY(!window->editor()->document()->isModified());
    QVERIFY(boxes_.isEmpty());
  }

  void storedSettingsAreApplied() {
    WriteSetting(keys::kWindowWidth, "700");
    WriteSetting(keys::kWindowHeight, "400");
    WriteSetting(keys::kStatusBarShown, "假");
    WriteSetting(keys::kBackgroundShown, "真");
    WriteSetting(keys::kSkinIndex, "12");
    WriteFileForTest(Note("last.txt"), "\xD6\xD0");
    WriteSetting(keys::kCurrentNotePath, Note("last.txt"));
    QWidget* background = nullptr;
    auto window = Start(&background);
    QCOMPARE(window->size(), QSize(700, 400));
    QVERIFY(window->statusBar()->isHidden());
    QVERIFY(window->Item(items::kShowBackground)->isChecked());
    QVERIFY(background && !background->isHidden());
    QCOMPARE(calls_.first(), QStringLiteral("skin 12"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("中"));
    QCOMPARE(Part(*window, 0), QStringLiteral("last"));
  }

  // A stored size the screen cannot hold is cut to the screen's available area; what the screen
  // holds of it stays, and the settings file keeps the stored text until the window closes.
  void storedSizeBeyondTheScreenIsCutToIt_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("wanted");
    QTest::newRow("height past any number") << "700"
                                            << "99999999999" << QSize(700, INT_MAX);
    QTest::newRow("both beyond the screen") << "5000"
                                            << "4000" << QSize(5000, 4000);
    QTest::newRow("no number: the design size") << "宽"
                                                << "-3" << QSize(960, 540);
  }
  void storedSizeBeyondTheScreenIsCutToIt() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, wanted);
    WriteSetting(keys::kWindowWidth, width);
    WriteSetting(keys::kWindowHeight, height);
    auto window = Start();
    const QRect available = window->screen()->availableGeometry();
    QVERIFY(available.contains(window->geometry()));
    // A side the screen holds is as stored; one it does not is cut, leaving room for a frame.
    const auto side = [](int shown, int wanted, int room) {
      return wanted <= room ? shown == wanted : shown > room - 100;
    };
    QVERIFY(side(window->width(), wanted.width(), available.width()));
    QVERIFY(side(window->height(), wanted.height(), available.height()));
    QCOMPARE(ReadSetting(keys::kWindowHeight), height);
  }

  void notesOpenInTheirEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("GBK 中") << QByteArray("\xD6\xD0\xCE\xC4\r\n2") << QStringLiteral("中文\n2") << false;
    QTest::newRow("GBK that is valid UTF-8 too")
        << QByteArray("\xD2\xAA\xCB\xB5\xD6\xBB\r\n\xCA\xB1") << QStringLiteral("要说只\n时") << false;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD") << QStringLiteral("中") << false;
    QTest::newRow("UTF-8 without BOM") << QByteArray("x\xE4\xB8\xAD\xF0\x9F\x98\x80") << QStringLiteral("x中😀")
                                       << false;
    QTest::newRow("lone lead byte at the end") << QByteArray("ab\xC3") << QStringLiteral("ab?") << true;
    QTest::newRow("ASCII") << QByteArray("plain\r\ntext") << QStringLiteral("plain\ntext") << false;
    QTest::newRow("0 bytes") << QByteArray() << QString() << false;
  }
  void notesOpenInTheirEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    WriteFileForTest(Note("n.txt"), bytes);
    WriteFileForTest(Note("other.txt"), "o");
    auto window = Start();
    Choose(*window, "n.txt");
    QCOMPARE(window->editor()->toPlainText(), text);
    QCOMPARE(window->editor()->isReadOnly(), readOnly);
    QCOMPARE(boxes_.size(), readOnly ? 1 : 0);
    QCOMPARE(Part(*window, 0), QStringLiteral("n"));
    Choose(*window, "other.txt");
    QCOMPARE(ReadFileForTest(Note("n.txt")), bytes);  // not edited: not rewritten
  }

  void anEditedNoteIsSavedWhenAnotherIsChosen() {
    WriteFileForTest(Note("a.txt"), "first");
    WriteFileForTest(Note("b.txt"), "second");
    auto window = Start();
    Choose(*window, "a.txt");
    TypeAtEnd(*window, " 行");
    QTest::keyClick(window->editor(), Qt::Key_Return);
    TypeAtEnd(*window, "2");
    Choose(*window, "b.txt");
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("first \xD0\xD0\r\n2"));
    QCOMPARE(window->currentNotePath(), Note("b.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("second"));
  }

  // A large note is read in the background and comes into the editor in pieces; once in, the editor
  // holds exactly the note's text, as a note opened at once: caret at the start, nothing to undo,
  // unedited, and read-only only when the note would not survive a save. Pieces are cut at line ends,
  // or inside a line longer than a piece, never between the halves of a character.
  void aLargeNoteComesInWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnly");
    const LargeNote gbk = Repeated({}, "\xD6\xD0\xCE\xC4 line\r\n", QStringLiteral("中文 line\n"));
    const LargeNote astral = Repeated({}, "\xF0\x9F\x98\x80", QStringLiteral("😀"));
    const LargeNote bom = Repeated("\xEF\xBB\xBF", "x\xE4\xB8\xAD\n", QStringLiteral("x中\n"));
    const LargeNote broken = Repeated({}, "line\r\n", QStringLiteral("line\n"), "ab\xC3", QStringLiteral("ab?"));
    QTest::newRow("GBK, CR LF") << gbk.bytes << gbk.text << false;
    QTest::newRow("one line of astral characters") << astral.bytes << astral.text << false;
    QTest::newRow("UTF-8 with BOM, LF") << bom.bytes << bom.text << false;
    QTest::newRow("broken last byte") << broken.bytes << broken.text << true;
  }
  void aLargeNoteComesInWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    WriteFileForTest(Note("big.txt"), bytes);
    WriteFileForTest(Note("other.txt"), "o");
    auto window = Start();
    window->noteFiller()->setTurnMs(0);
    // A command's text made from half the note is refused, or the rest would follow it in.
    connect(window->noteFiller(), &DocumentFiller::turnDone, this, [&window] {
      if (window->noteFiller()->filling()) window->SetEditorText(QStringLiteral("a command's text"));
    });
    Choose(*window, "big.txt");
    QVERIFY(window->NoteLoading());
    QVERIFY(window->editor()->isReadOnly());
    QVERIFY(LoadingNoticeShown(*window));
    QCOMPARE(Part(*window, 0), QStringLiteral("big"));
    QTRY_VERIFY(!window->NoteLoading());
    QVERIFY(Part(*window, 0).startsWith(QStringLiteral("长度：")));
    QVERIFY(window->editor()->toPlainText() == text);  // no QCOMPARE: a megabyte of text in a failure
    QCOMPARE(window->editor()->isReadOnly(), readOnly);
    QCOMPARE(boxes_.size(), readOnly ? 1 : 0);
    QVERIFY(!LoadingNoticeShown(*window));
    QVERIFY(!window->editor()->document()->isUndoAvailable());
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(window->editor()->textCursor().position(), 0);
    Choose(*window, "other.txt");
    QVERIFY(ReadFileForTest(Note("big.txt")) == bytes);
  }

  // Moving on while a large note is still coming in leaves it as it is on disk: neither the autosave
  // nor a save asked for meanwhile writes the half that is in, and the note chosen next shows alone.
  void leavingALargeNoteHalfInLeavesItsFile_data() {
    QTest::addColumn<int>("leaveAtTurn");  // 0: while the file is still being read
    QTest::newRow("while reading") << 0;
    QTest::newRow("while filling") << 2;
  }
  void leavingALargeNoteHalfInLeavesItsFile() {
    QFETCH(int, leaveAtTurn);
    const LargeNote big = Repeated({}, "\xD6\xD0 line\r\n", QStringLiteral("中 line\n"));
    WriteFileForTest(Note("big.txt"), big.bytes);
    WriteFileForTest(Note("small.txt"), "small");
    auto window = Start();
    window->noteFiller()->setTurnMs(0);  // one piece a turn: the note is surely half in at turn 2
    auto leave = [&] {
      QVERIFY(window->editor()->isReadOnly());
      window->autosave()->SaveNow();
      window->SaveCurrentNote();
      Choose(*window, "small.txt");
    };
    int turns = 0;
    connect(window->noteFiller(), &DocumentFiller::turnDone, this, [&] {
      if (++turns == leaveAtTurn) leave();
    });
    Choose(*window, "big.txt");
    if (leaveAtTurn == 0) leave();
    QTRY_VERIFY(!window->NoteLoading());
    QCoreApplication::processEvents();  // a turn queued before the switch finds nothing to do
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("small"));
    QVERIFY(!window->editor()->isReadOnly());
    QVERIFY(!LoadingNoticeShown(*window));
    QVERIFY(window->RunClosingSteps());
    QVERIFY(ReadFileForTest(Note("big.txt")) == big.bytes);
    QCOMPARE(ReadFileForTest(Note("small.txt")), QByteArray("small"));
    if (leaveAtTurn > 0) QCOMPARE(turns, leaveAtTurn);  // no turn after the switch
  }

  // A large note whose reading fails half way shows nothing of it, as one that cannot be read at all,
  // and stays on disk as it is, whatever is typed and saved afterwards.
  void aLargeNoteThatFailsHalfWayIsLeftAlone() {
    const LargeNote big = Repeated({}, "\xD6\xD0 line\r\n", QStringLiteral("中 line\n"));
    WriteFileForTest(Note("big.txt"), big.bytes);
    WriteFileForTest(Note("small.txt"), "small");
    auto window = Start();
    FailingFileSystem files;
    // The encoding is known from the first read; the text's fourth read fails, and every one after.
    files.Fail({FileCall::Read, EIO, "big.txt", -1, 4});
    Choose(*window, "big.txt");
    QTRY_VERIFY(!window->NoteLoading());
    QVERIFY(files.failures(FileCall::Read) > 0);
    QCOMPARE(window->editor()->toPlainText(), QString());
    QVERIFY(!LoadingNoticeShown(*window));
    files.Heal();
    TypeAtEnd(*window, "typed");
    Choose(*window, "small.txt");
    QVERIFY(window->RunClosingSteps());
    QVERIFY(ReadFileForTest(Note("big.txt")) == big.bytes);
  }

  // Going to the end of a large note just loaded costs the lines shown there, not a layout for every
  // line of the note (seconds and hundreds of megabytes in a huge one).
  void ctrlEndInALargeNoteLaysOutOnlyWhatIsShown() {
    QByteArray bytes;
    const QByteArray words[] = {"note", "\xE4\xB8\xAD\xE6\x96\x87", "line", "\xF0\x9F\x98\x80", "alpha"};
    for (int i = 0; i < 40000; ++i) {
      for (int w = 0; w < 3 + (i * 7) % 12; ++w) bytes += words[(i + w * 3) % 5] + ' ';
      bytes += '\n';
    }
    WriteFileForTest(Note("long.txt"), bytes);
    auto window = Start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Choose(*window, "long.txt");
    QTRY_VERIFY(!window->NoteLoading());
    QPlainTextEdit* editor = window->editor();
    QCOMPARE(editor->textCursor().position(), 0);
    auto heapKb = [] {
      const struct mallinfo2 heap = mallinfo2();
      return static_cast<qint64>((heap.uordblks + heap.hblkhd) / 1024);
    };
    const qint64 before = heapKb();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->textCursor().position(), editor->document()->characterCount() - 1);
    QVERIFY(editor->viewport()->rect().contains(editor->cursorRect().center()));
    // A layout for each of the 40,000 lines is some 10 MB.
    QVERIFY2(heapKb() - before < 2 * 1024, qPrintable(QString::number(heapKb() - before)));
  }

  // 要说只时 in GBK is valid UTF-8 as well; read as UTF-8 it showed other characters, and the next
  // save wrote those over the note.
  void aGbkNoteThatIsValidUtf8TooIsEditedAsGbk() {
    const QByteArray gbk("\xD2\xAA\xCB\xB5\xD6\xBB\r\n\xCA\xB1");
    WriteFileForTest(Note("g.txt"), gbk);
    WriteFileForTest(Note("z.txt"), "z");
    WriteSetting(keys::kCurrentNotePath, Note("g.txt"));
    auto window = Start();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("要说只\n时"));
    TypeAtEnd(*window, "了");
    Choose(*window, "z.txt");
    QCOMPARE(ReadFileForTest(Note("g.txt")), gbk + "\xC1\xCB");
    Choose(*window, "g.txt");
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("要说只\n时了"));
  }

  // A UTF-8 note with LF breaks is written back as UTF-8 with LF, no-break spaces and all.
  void aUtf8NoteKeepsItsEncodingAndCharacters() {
    WriteFileForTest(Note("u.txt"), "\xE4\xB8\xAD\xC2\xA0x\n");
    WriteFileForTest(Note("z.txt"), "z");
    auto window = Start();
    Choose(*window, "u.txt");
    TypeAtEnd(*window, "!");
    Choose(*window, "z.txt");
    QCOMPARE(ReadFileForTest(Note("u.txt")), QByteArray("\xE4\xB8\xAD\xC2\xA0x\n!"));
  }

  // Bytes that would not survive a save: read-only, said in the status bar, asked once; typing does
  // nothing and the file is only overwritten on an explicit yes.
  void aNoteThatIsNotTextIsNeverRewrittenSilently() {
    const QByteArray binary("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\xFF\x01", 18);
    WriteFileForTest(Note("b.txt"), binary);
    WriteFileForTest(Note("z.txt"), "z");
    auto window = Start();
    Choose(*window, "b.txt");
    QTest::keyClicks(window->editor(), "abc");
    TypeAtEnd(*window, "中");
    Choose(*window, "z.txt");
    QCOMPARE(ReadFileForTest(Note("b.txt")), binary);
    QVERIFY(!window->editor()->isReadOnly());

    // Back to it: read-only and said so, asked only the first time. A command replaces the text; No
    // keeps the file.
    Choose(*window, "b.txt");
    QCOMPARE(boxes_.size(), 1);
    QVERIFY(boxes_[0].text.contains(Note("b.txt")));
    QCOMPARE(boxes_[0].owner, window.get());
    QCOMPARE(boxes_[0].style & 0x10F, 0x104);  // Yes/No, Enter answers No
    QVERIFY(window->editor()->isReadOnly());
    auto* notice = window->findChild<QLabel*>("readOnlyNotice");
    QVERIFY(notice && !notice->isHidden());
    QVERIFY(notice->text().startsWith(QStringLiteral("只读")));
    window->SetEditorText("replaced");
    Choose(*window, "z.txt");
    QCOMPARE(boxes_.size(), 2);
    QCOMPARE(ReadFileForTest(Note("b.txt")), binary);

    // Yes overwrites.
    Choose(*window, "b.txt");
    window->SetEditorText("replaced");
    answer_ = kReminderYes;
    Choose(*window, "z.txt");
    QCOMPARE(ReadFileForTest(Note("b.txt")), QByteArray("replaced"));

    // Cloud notes are ordinary text again.
    WriteFileForTest(Note("b.txt"), binary);
    answer_ = kReminderNo;
    Choose(*window, "b.txt");
    window->Item(items::kCloudMode)->trigger();
    QVERIFY(!window->editor()->isReadOnly());
    QVERIFY(notice->isHidden());
  }

  void aNoteGbkCannotHoldIsWrittenAsUtf8() {
    WriteFileForTest(Note("e.txt"), "\xEF\xBB\xBF\xE7\xAC\x91");
    WriteFileForTest(Note("z.txt"), "z");
    auto window = Start();
    Choose(*window, "e.txt");
    TypeAtEnd(*window, "😀");
    Choose(*window, "z.txt");
    QCOMPARE(ReadFileForTest(Note("e.txt")), QByteArray("\xEF\xBB\xBF\xE7\xAC\x91\xF0\x9F\x98\x80"));
    Choose(*window, "e.txt");
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("笑😀"));
  }

  void editsSurviveTheSwitchToCloudMode() {
    WriteFileForTest(Note("a.txt"), "local");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = Start();
    TypeAtEnd(*window, "+edit");
    window->Item(items::kCloudMode)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("local+edit"));
    QVERIFY(calls_.contains("cloud"));
    QCOMPARE(ReadSetting(keys::kNoteMode), QStringLiteral("1"));
    QVERIFY(window->Item(items::kCloudMode)->isChecked());
    QVERIFY(!window->Item(items::kLocalMode)->isChecked());
    QCOMPARE(window->noteList()->topLevelItemCount(), 0);

    // A cloud row shows its note's text; the text never reaches the local note.
    window->noteList()->addTopLevelItem(NewNoteRow("7", "cloud title", "cloud\r\ntext", "t"));
    window->noteList()->setCurrentItem(window->noteList()->topLevelItem(0));
    QCOMPARE(window->EditorText(), QStringLiteral("cloud\r\ntext"));
    TypeAtEnd(*window, "!");
    QCOMPARE(window->currentNotePath(), Note("a.txt"));

    // Back to local mode, dropping the cloud edit when asked: the note comes back from its file.
    int asked = 0;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest&) { return ++asked, kReminderNo; });
    window->Item(items::kLocalMode)->trigger();
    SetMessageBoxHandlerForTesting({});
    QCOMPARE(asked, 1);
    QVERIFY(window->Item(items::kLocalMode)->isChecked());
    QVERIFY(!window->Item(items::kCloudMode)->isChecked());
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("local+edit"));
    QCOMPARE(window->noteList()->topLevelItemCount(), 1);
  }

  void closingInCloudModeKeepsTheLocalNote() {
    WriteFileForTest(Note("a.txt"), "local");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    WriteSetting(keys::kNoteMode, "1");
    auto window = Start();
    window->SetEditorText("cloud text");
    window->close();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("local"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), Note("a.txt"));
  }

  // Text typed into a cloud note is not dropped by closing the window: the user is asked as when the
  // note is left (Cancel, or a Yes the service did not take, keeps the window open); when nobody can
  // be asked (a signal, a restart) it goes to a recovery copy that the next start names.
  void cloudTextTypedBeforeClosingIsAskedAboutOrPutAside() {
    WriteFileForTest(Note("a.txt"), "local");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    WriteSetting(keys::kNoteMode, "1");
    {
      auto window = Start();
      window->show();
      bool serviceKeepsIt = false;
      QStringList kept;
      window->hooks().keepCloudEdits = [&](const QString& text, const QString& id) {
        kept << id + ":" + text;
        return serviceKeepsIt;
      };
      window->SetEditorText("cloud text");
      for (int answer : {kReminderCancel, kReminderYes}) {
        answer_ = answer;
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(window->EditorText(), QStringLiteral("cloud text"));
      }
      QCOMPARE(boxes_.size(), 2);
      QCOMPARE(kept, QStringList{":cloud text"});
      serviceKeepsIt = true;
      QVERIFY(window->close());
      QCOMPARE(kept, (QStringList{":cloud text", ":cloud text"}));
      QCOMPARE(boxes_.size(), 3);
    }
    QVERIFY(ReadSetting(keys::kRecoveryCopy).isEmpty());

    for (bool bySignal : {true, false}) {
      auto window = Start();
      window->SetEditorText(QStringLiteral("云端\n文字"));
      boxes_.clear();
      if (bySignal)
        window->CloseUnattended();
      else
        window->SaveCurrentNote();  // "应用并重启": the restart follows at once
      QVERIFY(boxes_.isEmpty());
      const QString copy = ReadSetting(keys::kRecoveryCopy);
      QVERIFY(!copy.isEmpty());
      QCOMPARE(ReadFileForTest(copy), QByteArray("\xD4\xC6\xB6\xCB\r\n\xCE\xC4\xD7\xD6"));  // GBK, CR LF
      QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("local"));
      auto next = Start();  // the next start names the copy once
      QCOMPARE(boxes_.size(), 1);
      QVERIFY(boxes_[0].text.contains(QDir::toNativeSeparators(copy)));
      QVERIFY(ReadSetting(keys::kRecoveryCopy).isEmpty());
    }
  }

  void closingWithNoNoteSavesToTheTempNote() {
    auto window = Start();
    TypeAtEnd(*window, "scratch");
    window->resize(800, 500);
    window->close();
    QCOMPARE(ReadFileForTest(TempNotePath()), QByteArray("scratch"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), TempNotePath());
    QCOMPARE(ReadSetting(keys::kWindowWidth), QStringLiteral("800"));
    QCOMPARE(ReadSetting(keys::kWindowHeight), QStringLiteral("500"));
    // The next start opens the temp note.
    auto again = Start();
    QCOMPARE(again->editor()->toPlainText(), QStringLiteral("scratch"));
  }

  void newNoteWithAnExistingNameKeepsTheFile() {
    WriteFileForTest(Note("日记.txt"), "\xBD\xF1\xCC\xEC");
    auto window = Start();
    SetNoteDialogsForTesting({[](QWidget*) { return std::optional<QString>("日记"); }, {}, {}});
    window->Item(items::kNewNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("日记.txt")), QByteArray("\xBD\xF1\xCC\xEC"));
    QCOMPARE(window->noteList()->topLevelItemCount(), 1);
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("今天"));

    SetNoteDialogsForTesting({[](QWidget*) { return std::optional<QString>("新"); }, {}, {}});
    window->Item(items::kNewNote)->trigger();
    QCOMPARE(window->noteList()->topLevelItemCount(), 2);
    QCOMPARE(window->currentNotePath(), Note("新.txt"));
    QVERIFY(window->editor()->toPlainText().isEmpty());
    QCOMPARE(Part(*window, 0), QStringLiteral("新"));
  }

  // "删除文件" moves the note to the desktop trash; where there is none the note is not deleted and
  // the user is told.
  void deleteMovesTheNoteToTheTrash_data() {
    QTest::addColumn<bool>("trashUsable");
    QTest::newRow("desktop trash") << true;
    QTest::newRow("no trash to be had") << false;
  }
  void deleteMovesTheNoteToTheTrash() {
    QFETCH(bool, trashUsable);
    WriteFileForTest(Note("a.txt"), "a");
    WriteFileForTest(Note("b.txt"), "b");
    // A data folder below a plain file cannot be made, so neither can the trash in it.
    WriteFileForTest(home_->path() + "/blocked", "");
    ScopedEnvironment dataHome("XDG_DATA_HOME", (home_->path() + (trashUsable ? "/share" : "/blocked/share")).toUtf8());
    QStringList boxes;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
      boxes << request.text;
      return kReminderOk;
    });
    auto window = Start();
    Choose(*window, "a.txt");
    TypeAtEnd(*window, "+");
    window->Item(items::kDeleteNote)->trigger();
    SetMessageBoxHandlerForTesting({});
    if (trashUsable) {
      QVERIFY(!QFileInfo::exists(Note("a.txt")));
      QCOMPARE(ReadFileForTest(home_->path() + "/share/Trash/files/a.txt"), QByteArray("a"));
      QCOMPARE(window->noteList()->topLevelItemCount(), 1);
      QCOMPARE(window->noteList()->topLevelItem(0)->text(0), QStringLiteral("b.txt"));
      QVERIFY(window->editor()->toPlainText().isEmpty());
      QVERIFY(window->currentNotePath().isEmpty());
      QVERIFY(boxes.isEmpty());
    } else {
      QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("a"));
      QCOMPARE(window->currentNotePath(), Note("a.txt"));
      QCOMPARE(window->editor()->toPlainText(), QStringLiteral("a+"));
      QCOMPARE(window->noteList()->currentItem()->text(0), QStringLiteral("a.txt"));
      QCOMPARE(boxes.size(), 1);
      QVERIFY2(boxes[0].startsWith(QStringLiteral("无法把笔记移到回收站，笔记未删除：\n") + Note("a.txt")),
               qPrintable(boxes[0]));
    }
  }

  // "重置清空" moves the data folder to the trash, and from then on the window writes nothing back
  // into it: not the edited note, not the settings of the closing steps.
  void clearAllDataLeavesNothingBehind() {
    WriteFileForTest(Note("a.txt"), "a");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    int restarts = 0;
    SetRestartHandlerForTesting([&](int) { ++restarts; });
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest&) { return kReminderOk; });
    auto window = Start();
    TypeAtEnd(*window, " typed");
    window->Item(items::kClearAllData)->trigger();
    QCOMPARE(restarts, 1);
    QVERIFY(!QFileInfo::exists(ProgramDataFolder()));
    const QString trashed = home_->path() + "/.local/share/Trash/files/Kavelin/";
    QCOMPARE(ReadFileForTest(trashed + QStringLiteral("本地笔记/a.txt")), QByteArray("a"));
    QVERIFY(QFileInfo::exists(trashed + "Kavelin.ini"));
    TypeAtEnd(*window, "more");  // the restart is faked: the window goes on until it is closed
    window->close();
    SetRestartHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    QVERIFY2(!QFileInfo::exists(ProgramDataFolder()), "the cleared data folder came back");
  }

  // Text typed in cloud mode is never dropped unasked, whether cloud mode is left or another cloud
  // note is chosen: Yes keeps it in the cloud first ("更新当前" of the shown note, "上传笔记" when none
  // was shown), No drops it, Cancel stays with the text, and so does a Yes the service did not take.
  void cloudEditsAreNeverDroppedUnasked_data() {
    QTest::addColumn<bool>("leave");      // "本地模式" (else: the other cloud note is chosen)
    QTest::addColumn<bool>("noteShown");  // a cloud note was shown before typing
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("keptAs");       // id handed to the keeping hook; "-" when it is not called
    QTest::addColumn<bool>("serviceKeepsIt");  // what the keeping hook reports
    const struct {
      const char* name;
      bool leave, noteShown;
      int answer;
      const char* keptAs;
      bool serviceKeepsIt;
    } rows[] = {
        {"leave, yes", true, true, kReminderYes, "7", true},
        {"leave, no", true, true, kReminderNo, "-", true},
        {"leave, cancel", true, true, kReminderCancel, "-", true},
        {"other note, yes", false, true, kReminderYes, "7", true},
        {"other note, no", false, true, kReminderNo, "-", true},
        {"other note, cancel", false, true, kReminderCancel, "-", true},
        {"leave before any note, yes", true, false, kReminderYes, "", true},
        {"first note after typing, cancel", false, false, kReminderCancel, "-", true},
        {"leave, yes, the service fails", true, true, kReminderYes, "7", false},
        {"other note, yes, the service fails", false, true, kReminderYes, "7", false},
        {"first note after typing, yes, the service fails", false, false, kReminderYes, "", false},
    };
    for (const auto& r : rows)
      QTest::newRow(r.name) << r.leave << r.noteShown << r.answer << QString::fromUtf8(r.keptAs) << r.serviceKeepsIt;
  }
  void cloudEditsAreNeverDroppedUnasked() {
    QFETCH(bool, leave);
    QFETCH(bool, noteShown);
    QFETCH(int, answer);
    QFETCH(QString, keptAs);
    QFETCH(bool, serviceKeepsIt);
    WriteFileForTest(Note("a.txt"), "local");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = Start();
    QStringList kept;
    window->hooks().keepCloudEdits = [&](const QString& text, const QString& id) {
      kept << id + ":" + text;
      if (serviceKeepsIt) window->noteList()->clear();  // like the refresh that follows an upload
      return serviceKeepsIt;
    };
    window->Item(items::kCloudMode)->trigger();
    window->noteList()->addTopLevelItem(NewNoteRow("7", "seven", "seven's text", "t"));
    window->noteList()->addTopLevelItem(NewNoteRow("8", "eight", "eight's text", "t"));
    if (noteShown) window->noteList()->setCurrentItem(window->noteList()->topLevelItem(0));
    const QString before = window->editor()->toPlainText();
    TypeAtEnd(*window, "!");
    const QString typed = before + "!";

    QList<MessageBoxRequest> boxes;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
      boxes << request;
      return answer;
    });
    if (leave)
      window->Item(items::kLocalMode)->trigger();
    else
      window->noteList()->setCurrentItem(window->noteList()->topLevelItem(1));
    SetMessageBoxHandlerForTesting({});

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    QCOMPARE(boxes[0].style & 0x0F, 3);  // Yes, No, Cancel
    QCOMPARE(boxes[0].owner, window.get());
    QCOMPARE(kept, keptAs == "-" ? QStringList() : QStringList{keptAs + ":" + typed});
    if (answer == kReminderCancel || !serviceKeepsIt) {
      QCOMPARE(window->editor()->toPlainText(), typed);
      QVERIFY(window->editor()->document()->isModified());
      QCOMPARE(window->noteMode(), NoteMode::Cloud);
      QVERIFY(window->Item(items::kCloudMode)->isChecked());
      QVERIFY(!window->Item(items::kLocalMode)->isChecked());
      QTreeWidgetItem* marked = window->noteList()->selectedItems().value(0);
      QCOMPARE(marked ? NoteRowOf(*marked).key : QString(), noteShown ? QStringLiteral("7") : QString());
    } else if (leave) {
      QCOMPARE(window->noteMode(), NoteMode::Local);
      QCOMPARE(window->editor()->toPlainText(), QStringLiteral("local"));
    } else {
      QCOMPARE(window->editor()->toPlainText(), QStringLiteral("eight's text"));
      QVERIFY(!window->editor()->document()->isModified());
    }
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("local"));  // cloud text never reaches it

    // An unedited cloud note is left without a question.
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
      boxes << request;
      return kReminderCancel;
    });
    window->editor()->document()->setModified(false);
    window->Item(items::kLocalMode)->trigger();
    SetMessageBoxHandlerForTesting({});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(window->noteMode(), NoteMode::Local);
  }

  // Clicks that leave no row chosen (on the empty space below the rows, Ctrl+click on the chosen
  // row) choose nothing: the open note stays, edit and all, never passing through the temp note, and
  // its row is marked again.
  void clickOnEmptyListSpaceKeepsTheNote() {
    WriteFileForTest(Note("a.txt"), "a");
    WriteFileForTest(Note("b.txt"), "b");
    auto window = Start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Choose(*window, "a.txt");
    TypeAtEnd(*window, " edited");
    QStringList shown;
    connect(window->editor(), &QPlainTextEdit::textChanged, this, [&] { shown << window->editor()->toPlainText(); });
    QTreeWidget* list = window->noteList();
    QWidget* space = list->viewport();
    const QPoint below(10, space->height() - 5);
    QVERIFY(!list->itemAt(below));
    QTest::mouseClick(space, Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseClick(space, Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(RowNamed(*window, "a.txt")).center());
    list->clearSelection();
    QCOMPARE(shown, QStringList());
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("a edited"));
    QVERIFY(window->editor()->document()->isModified());
    QTreeWidgetItem* marked = list->selectedItems().value(0);
    QCOMPARE(marked ? marked->text(0) : QString(), QStringLiteral("a.txt"));
  }

  // A note made or removed behind the window (the notes command, a file manager, a restore) joins or
  // leaves the list by itself; the open note keeps its row, its caret and its unsaved edit, and the
  // list stays scrolled where the user left it. Not in cloud mode, whose list holds cloud notes.
  void notesMadeBehindTheWindowJoinTheList() {
    for (int n = 0; n < 60; ++n) WriteFileForTest(Note(QString("n%1.txt").arg(n, 2, 10, QChar('0'))), "n");
    auto window = Start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Choose(*window, "n30.txt");
    TypeAtEnd(*window, " edited");
    const int caret = window->editor()->textCursor().position();
    QScrollBar* scroll = window->noteList()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 5);
    scroll->setValue(5);

    WriteFileForTest(Note("made behind.txt"), "x");
    QVERIFY(QFile::remove(Note("n10.txt")));
    QTRY_VERIFY(RowNamed(*window, "made behind.txt"));
    QTRY_VERIFY(!RowNamed(*window, "n10.txt"));
    QCOMPARE(window->noteList()->topLevelItemCount(), 60);
    QCOMPARE(window->currentNotePath(), Note("n30.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("n edited"));
    QVERIFY(window->editor()->document()->isModified());
    QCOMPARE(window->editor()->textCursor().position(), caret);
    QTreeWidgetItem* marked = window->noteList()->selectedItems().value(0);
    QCOMPARE(marked ? marked->text(0) : QString(), QStringLiteral("n30.txt"));
    QCOMPARE(scroll->value(), 5);

    window->Item(items::kCloudMode)->trigger();
    QCOMPARE(window->noteList()->topLevelItemCount(), 0);
    WriteFileForTest(Note("while cloud.txt"), "x");
    QTest::qWait(3 * FolderChangeWatch::kQuietMs);
    QCOMPARE(window->noteList()->topLevelItemCount(), 0);
    window->Item(items::kLocalMode)->trigger();
    QVERIFY(RowNamed(*window, "while cloud.txt"));
  }

  // The open note written by another program is read again without the window being activated:
  // written in place (which the folder's watch does not see), replaced by a rename, removed and made
  // again, or a note opened from another folder. Each way twice, as the second change comes to a file
  // the first one may have replaced. The caret stays where it was; the note counts as unedited.
  void theOpenNoteFollowsWritesBehindTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("elsewhere");
    for (const bool elsewhere : {false, true}) {
      const char* where = elsewhere ? "other folder" : "notes folder";
      QTest::addRow("in place, %s", where) << "in place" << elsewhere;
      QTest::addRow("renamed over, %s", where) << "renamed over" << elsewhere;
      QTest::addRow("removed and made again, %s", where) << "removed and made again" << elsewhere;
    }
  }
  void theOpenNoteFollowsWritesBehindTheWindow() {
    QFETCH(QString, how);
    QFETCH(bool, elsewhere);
    const QString path = elsewhere ? home_->path() + "/elsewhere/a.txt" : Note("a.txt");
    WriteFileForTest(path, "first line\r\nsecond line");
    auto window = Start();
    QVERIFY(window->OpenNoteFile(path));
    QTextCursor caret(window->editor()->document()->findBlockByNumber(1));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    window->editor()->setTextCursor(caret);
    const int place = caret.position();

    auto writeBehind = [&](const QByteArray& bytes) {
      if (how == "in place") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
      } else if (how == "renamed over") {
        WriteFileForTest(path + ".new", bytes);
        QVERIFY(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
      } else {
        QVERIFY(QFile::remove(path));
        QTest::qWait(3 * FolderChangeWatch::kQuietMs);  // the removal told on its own
        WriteFileForTest(path, bytes);
      }
    };
    writeBehind("FIRST LINE\r\nSECOND LINE\r\n");
    QTRY_COMPARE(window->editor()->toPlainText(), QStringLiteral("FIRST LINE\nSECOND LINE\n"));
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(window->editor()->textCursor().position(), place);
    writeBehind("third");
    QTRY_COMPARE(window->editor()->toPlainText(), QStringLiteral("third"));
    QCOMPARE(window->currentNotePath(), path);

    // An edit of the user's is never replaced: the save asks (the answer here: keep theirs), and then
    // the editor shows the text the user chose to keep.
    TypeAtEnd(*window, " mine");
    writeBehind("fourth");
    QTest::qWait(3 * FolderChangeWatch::kQuietMs);
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("third mine"));
    QVERIFY(boxes_.isEmpty());
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(ReadFileForTest(path), QByteArray("fourth"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("fourth"));
    QVERIFY(!window->editor()->document()->isModified());
  }

  // The program's own saves are no change behind the window: what was typed keeps its undo history.
  void ownSavesAreNotReadAgain() {
    WriteFileForTest(Note("a.txt"), "old");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = Start();
    TypeAtEnd(*window, " typed");
    window->autosave()->SaveNow();  // in the background
    QTRY_VERIFY(!window->editor()->document()->isModified());
    TypeAtEnd(*window, "!");
    window->Item(items::kSaveNote)->trigger();  // in the foreground
    QTest::qWait(3 * FolderChangeWatch::kQuietMs);
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed!"));
    QVERIFY(window->editor()->document()->isUndoAvailable());
    QCOMPARE(window->editor()->textCursor().position(), 10);
    QVERIFY(boxes_.isEmpty());
  }

  void statusBarFollowsTheCaret() {
    auto window = Start();
    QTest::keyClicks(window->editor(), "a");
    QCOMPARE(Part(*window, 0), QStringLiteral("长度：1"));
    QCOMPARE(Part(*window, 1), QStringLiteral("行：1"));
    window->SetEditorText("one\r\ntwo\r\nthree\r\nfour");
    QCOMPARE(Part(*window, 0), QStringLiteral("长度：21"));  // each line break counts as two
    QTextCursor cursor(window->editor()->document()->findBlockByNumber(2));
    window->editor()->setTextCursor(cursor);
    QCOMPARE(Part(*window, 1), QStringLiteral("行：3"));
  }

  void listToggleAndStatusBarItem() {
    auto window = Start();
    window->show();
    QAction* list = window->Item(items::kShowList);
    QVERIFY(list->isChecked());
    list->trigger();
    QCOMPARE(window->noteList()->width(), 0);
    QCOMPARE(window->editor()->x(), 0);
    QCOMPARE(window->editor()->width(), window->centralWidget()->width());
    list->trigger();
    QCOMPARE(window->noteList()->width(), 120);
    QCOMPARE(window->editor()->x(), 120);

    window->Item(items::kShowStatusBar)->trigger();
    QVERIFY(window->statusBar()->isHidden());
    QCOMPARE(ReadSetting(keys::kStatusBarShown), QStringLiteral("假"));
    window->Item(items::kShowStatusBar)->trigger();
    QVERIFY(!window->statusBar()->isHidden());
    QCOMPARE(ReadSetting(keys::kStatusBarShown), QStringLiteral("真"));
  }

  void rightClickMenusFollowTheMode() {
    auto window = Start();
    window->show();
    auto popped = [&](const char* name) {
      QMenu* menu = window->Menu(name);
      const bool shown = menu->isVisible();
      menu->hide();
      return shown;
    };
    emit window->noteList()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(popped(menus::kLocalList));
    emit window->editor()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(popped(menus::kFunctions));
    window->Item(items::kCloudMode)->trigger();
    emit window->noteList()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(!popped(menus::kLocalList));
    QStringList captions;
    for (QAction* action : window->Menu(menus::kCloudList)->actions()) captions << action->text();
    QCOMPARE(captions, (QStringList{"刷新列表", "删除笔记"}));
  }

  void editCommandsActOnTheEditor() {
    auto window = Start();
    TypeAtEnd(*window, "cut me");
    window->editor()->selectAll();
    window->Item(items::kCut)->trigger();
    QVERIFY(window->editor()->toPlainText().isEmpty());
    window->Item(items::kUndo)->trigger();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cut me"));
  }

  void hideMenuItemExplainsTheHotkey() {
    auto window = Start();
    MessageBoxRequest seen;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
      seen = request;
      return kReminderOk;
    });
    window->Item(items::kHideWindow)->trigger();
    SetMessageBoxHandlerForTesting({});
    QCOMPARE(seen.text, QStringLiteral("请使用快捷键  Shfit + Q 查看效果"));
    QCOMPARE(seen.title, QStringLiteral("提示"));
    QCOMPARE(seen.owner, window.get());
  }

  void hotkeyTogglesBothWindows() {
    QWidget* background = nullptr;
    auto window = Start(&background);
    window->show();
    QVERIFY(!window->Item(items::kShowBackground)->isChecked());
    window->ToggleHiddenByHotkey();
    QVERIFY(!window->isVisible());
    QVERIFY(!background->isVisible());
    window->ToggleHiddenByHotkey();
    QVERIFY(window->isVisible());
    QVERIFY(background->isVisible());  // shown with the window even when "背景窗口" is unticked
  }

  void translationWindowSwapsAndClears() {
    auto window = Start();
    window->show();
    window->SetEditorText("main\r\ntext");
    TranslationWindow* tw = window->OpenTranslationWindow();
    QVERIFY(tw->isVisible());
    QCOMPARE(tw->windowTitle(), QStringLiteral("翻译窗口"));
    QVERIFY(calls_.contains("alpha 翻译窗口"));
    QCOMPARE(window->OpenTranslationWindow(), tw);
    // Docked within the screen's available area, whatever the room beside the main window.
    QVERIFY(window->screen()->availableGeometry().contains(tw->frameGeometry()));
    tw->SetText("翻译后的文本： \r\nresult");
    QAction* swap = nullptr;
    QAction* clear = nullptr;
    for (QAction* action : tw->menuBar()->actions().first()->menu()->actions()) {
      if (action->text() == "交换内容") swap = action;
      if (action->text() == "内容清空") clear = action;
    }
    QVERIFY(swap && clear);
    swap->trigger();
    QCOMPARE(window->EditorText(), QStringLiteral("翻译后的文本： \r\nresult"));
    QCOMPARE(tw->Text(), QStringLiteral("main\r\ntext"));
    clear->trigger();
    QVERIFY(tw->Text().isEmpty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
