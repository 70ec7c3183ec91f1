// Saving notes through the real main window: a save that fails stops what would replace the editor,
// closing with an unsaved note, the recovery copy, and the background save after typing. Disk faults
// come from the failing file system; message boxes are answered by the test.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/note_saving_switch.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_autosave.h"
#include "notes/note_dialogs.h"
#include "notes/note_history.h"
#include "platform/file_io.h"
#include "support/failing_file_system.h"
#include "support/temp_home.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

QString Note(const QString& name) { return LocalNotesFolder() + name; }

void Choose(MainWindow& window, const QString& fileName) {
  const auto found = window.noteList()->findItems(fileName, Qt::MatchExactly);
  QVERIFY2(!found.isEmpty(), qPrintable(fileName));
  window.noteList()->setCurrentItem(found.first());
}

QString ChosenRow(MainWindow& window) {
  const auto selected = window.noteList()->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TypeAtEnd(MainWindow& window, const QString& text) {
  window.editor()->moveCursor(QTextCursor::End);
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(window.editor(), &press);
}

std::string NotesFolderBytes() { return QFile::encodeName(LocalNotesFolder()).toStdString(); }

QStringList RecoveryCopies() { return QDir(ProgramDataFolder() + "恢复副本/").entryList(QDir::Files); }

}  // namespace

class NoteSavingTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QStringList boxes_;  // title and text of every message box shown
  int answer_ = kReminderOk;

  std::unique_ptr<MainWindow> Start() {
    auto window = std::make_unique<MainWindow>();
    window->RunStartup();
    return window;
  }

  // A window with notes "a.txt" and "b.txt", "a.txt" open and "typed" added to it.
  std::unique_ptr<MainWindow> StartWithAnEdit() {
    WriteFileForTest(Note("a.txt"), "old");
    WriteFileForTest(Note("b.txt"), "bee");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = Start();
    TypeAtEnd(*window, " typed");
    return window;
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    boxes_.clear();
    answer_ = kReminderOk;
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request.title + QStringLiteral("|") + request.text;
      return answer_;
    });
    SetNoteDialogsForTesting({});
  }
  void cleanup() {
    ResumeSavingNotesForTesting();
    SetMessageBoxHandlerForTesting({});
    SetNoteDialogsForTesting({});
    home_.reset();
  }

  // Each way of leaving the open note, with the notes folder refusing the write.
  void aFailedSaveKeepsTheNoteOpen_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("how");
    // A row chosen, or a menu item by name: each saves the open note before the editor moves on.
    for (const char* how : {"choose another note", items::kNewNote, items::kOpenFile, items::kLocalMode,
                            items::kCloudMode, items::kSaveNote, items::kNextNote}) {
      QTest::addRow("read-only folder, %s", how) << EACCES << "没有写入权限" << QString::fromUtf8(how);
      QTest::addRow("disk full, %s", how) << ENOSPC << "磁盘空间不足" << QString::fromUtf8(how);
    }
  }
  void aFailedSaveKeepsTheNoteOpen() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(QString, how);
    auto window = StartWithAnEdit();
    SetNoteDialogsForTesting({[](QWidget*) { return std::optional<QString>("c"); },
                              [](QWidget*) { return std::optional<QString>(Note("b.txt")); },
                              {}});
    FailingFileSystem files;
    files.Fail({error == EACCES ? FileCall::Open : FileCall::Write, error, NotesFolderBytes()});
    if (how == "choose another note")
      Choose(*window, "b.txt");
    else
      window->Item(how.toStdString())->trigger();

    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("old typed"));
    QVERIFY(window->editor()->document()->isModified());
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QCOMPARE(ChosenRow(*window), QStringLiteral("a.txt"));
    QCOMPARE(window->noteMode(), NoteMode::Local);
    QVERIFY(window->Item(items::kLocalMode)->isChecked());
    QVERIFY(!window->Item(items::kCloudMode)->isChecked());
    QCOMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].startsWith("保存失败|"), qPrintable(boxes_[0]));
    QVERIFY2(boxes_[0].contains(QDir::toNativeSeparators(Note("a.txt"))), qPrintable(boxes_[0]));
    QVERIFY2(boxes_[0].contains(reason), qPrintable(boxes_[0]));
    files.Heal();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old"));
    QVERIFY(!QFile::exists(Note("c.txt")));

    // The program goes on: with the disk back, the same step saves and goes through.
    if (how == "choose another note")
      Choose(*window, "b.txt");
    else
      window->Item(how.toStdString())->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed"));
  }

  void closingWithAFailedSaveAsksWhetherToQuit() {
    auto window = StartWithAnEdit();
    window->show();
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC, NotesFolderBytes()});
    answer_ = kReminderNo;
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(boxes_.size(), 2);  // what failed, then the question
    QVERIFY2(boxes_[1].contains("仍要退出吗"), qPrintable(boxes_[1]));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("old typed"));

    // Quitting anyway puts the text in a recovery copy, asked and written once; the next start says
    // where it is.
    answer_ = kReminderYes;
    QVERIFY(window->close());
    QCOMPARE(boxes_.size(), 4);
    files.Heal();
    QCOMPARE(RecoveryCopies().size(), 1);
    window.reset();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old"));
    const QString copy = ReadSetting(keys::kRecoveryCopy);
    QCOMPARE(ReadFileForTest(copy), QByteArray("old typed"));
    boxes_.clear();
    window = Start();
    QCOMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].contains(QDir::toNativeSeparators(copy)), qPrintable(boxes_[0]));
    boxes_.clear();
    window = Start();  // told once
    QVERIFY(boxes_.isEmpty());
  }

  void anUnattendedCloseAsksNothingAndKeepsTheText() {
    auto window = StartWithAnEdit();
    FailingFileSystem files;
    files.Fail({FileCall::Open, EACCES, NotesFolderBytes()});
    QVERIFY(window->RunClosingSteps(ClosingMode::Unattended));
    QVERIFY(boxes_.isEmpty());
    files.Heal();
    QCOMPARE(RecoveryCopies().size(), 1);
    QCOMPARE(ReadFileForTest(ReadSetting(keys::kRecoveryCopy)), QByteArray("old typed"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), Note("a.txt"));
  }

  // While the failure box is up the window has lost the focus to it, and the pause in typing may run
  // out: the background save that either starts must not tell the same failure again, behind the box
  // or on top of it. Once a save went through, a new failure is told again.
  void aFailedSaveIsToldOnce_data() {
    QTest::addColumn<bool>("focusLost");
    QTest::newRow("focus lost to the box") << true;
    QTest::newRow("typing pause ran out") << false;
  }
  void aFailedSaveIsToldOnce() {
    QFETCH(bool, focusLost);
    auto window = StartWithAnEdit();
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC, NotesFolderBytes()});
    SetMessageBoxHandlerForTesting([this, &window, focusLost](const MessageBoxRequest& request) {
      boxes_ << request.title + QStringLiteral("|") + request.text;
      // What a real box does: it is modal and runs its own event loop.
      QDialog box;
      box.setModal(true);
      box.show();
      if (focusLost) {
        QEvent deactivated(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &deactivated);
      } else {
        window->autosave()->SaveNow();  // what the idle timer does when it runs out
      }
      // A save started behind the box has ended and told what it found (a save that never ends is
      // counted as a box, so the test fails).
      if (!QTest::qWaitFor([&window] { return !window->autosave()->busy(); }))
        boxes_ << QStringLiteral("the background save did not end");
      return kReminderOk;
    });
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].contains("磁盘空间不足"), qPrintable(boxes_[0]));
    QVERIFY(window->editor()->document()->isModified());

    files.Heal();
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed"));
    files.Fail({FileCall::Write, ENOSPC, NotesFolderBytes()});
    TypeAtEnd(*window, "!");
    window->autosave()->SaveNow();
    QTRY_COMPARE(boxes_.size(), 2);
  }

  // A note the user made read-only (its own mode; the folder would let the atomic save replace it) is
  // not replaced by any save: the edit stays unsaved in the editor and the user hears why once; nobody
  // asked, the edit goes to a recovery copy. The owner's bit counts for root too, so this holds when
  // the tests run as root.
  void aReadOnlyNoteIsNotReplaced_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("save") << "save";
    QTest::newRow("choose another note") << "choose another note";
    QTest::newRow("autosave") << "autosave";
    QTest::newRow("unattended close") << "unattended close";
  }
  void aReadOnlyNoteIsNotReplaced() {
    QFETCH(QString, how);
    auto window = StartWithAnEdit();
    const QByteArray name = QFile::encodeName(Note("a.txt"));
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    if (how == "save")
      window->Item(items::kSaveNote)->trigger();
    else if (how == "choose another note")
      Choose(*window, "b.txt");
    else if (how == "autosave")
      window->autosave()->SaveNow();
    else
      QVERIFY(window->RunClosingSteps(ClosingMode::Unattended));
    if (how != "unattended close") {
      // Saving again behind the box, or as typing goes on, tells nothing new.
      TypeAtEnd(*window, "!");
      window->autosave()->SaveNow();
      QTRY_VERIFY(!window->autosave()->busy());
      QCoreApplication::processEvents();
    }

    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old"));
    struct stat info {};
    QCOMPARE(::stat(name.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t{0444});
    QVERIFY(ListNoteVersions(HistoryFolderOfNotePath(Note("a.txt"))).empty());
    if (how == "unattended close") {
      QVERIFY(boxes_.isEmpty());
      QCOMPARE(ReadFileForTest(ReadSetting(keys::kRecoveryCopy)), QByteArray("old typed"));
      return;
    }
    QCOMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].startsWith("保存失败|"), qPrintable(boxes_[0]));
    QVERIFY2(boxes_[0].contains("笔记文件是只读的"), qPrintable(boxes_[0]));
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("old typed!"));
    QVERIFY(window->editor()->document()->isModified());

    // Made writable again, the note saves as any other.
    QCOMPARE(::chmod(name.constData(), 0644), 0);
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed!"));
    QCOMPARE(boxes_.size(), 1);
  }

  // A note the user made read-only opens read-only, so no typing or command leads to saves that fail and
  // the user moves on to another note without a box. No one is asked to edit it anyway (no save could write
  // it); made writable again, the next open or the watch of the open note makes it an ordinary note,
  // or one asked about once when it is not text. The mode counts for root too.
  void aReadOnlyNoteOpensReadOnly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("old");
    QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1A\n\x00\xFF", 10);
  }
  void aReadOnlyNoteOpensReadOnly() {
    QFETCH(QByteArray, bytes);
    const bool text = bytes == "old";
    WriteFileForTest(Note("a.txt"), bytes);
    WriteFileForTest(Note("b.txt"), "bee");
    const QByteArray name = QFile::encodeName(Note("a.txt"));
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    WriteSetting(keys::kCurrentNotePath, Note("b.txt"));
    auto window = Start();
    auto* notice = window->findChild<QLabel*>("readOnlyNotice");
    QVERIFY(notice);

    Choose(*window, "a.txt");
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QVERIFY(window->editor()->isReadOnly());
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QStringLiteral("笔记文件是只读的"));
    QTest::keyClicks(window->editor(), "xyz");
    window->SetEditorText("a version from the history");  // what a command puts in is refused too
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(window->statusPart(0)->text(), QStringLiteral("笔记文件是只读的"));
    Choose(*window, "b.txt");
    QCOMPARE(window->currentNotePath(), Note("b.txt"));
    QVERIFY(!window->editor()->isReadOnly());
    QVERIFY(notice->isHidden());
    QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join('\n')));
    QCOMPARE(ReadFileForTest(Note("a.txt")), bytes);

    QCOMPARE(::chmod(name.constData(), 0644), 0);
    Choose(*window, "a.txt");
    if (!text) {
      QCOMPARE(boxes_.size(), 1);  // asked now, as any note that is not text
      QVERIFY(window->editor()->isReadOnly());
      QVERIFY(notice->text().startsWith(QStringLiteral("只读：")));
      return;
    }
    QVERIFY(!window->editor()->isReadOnly());
    QVERIFY(notice->isHidden());

    // Made read-only and writable again while it is open.
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    QTRY_VERIFY(window->editor()->isReadOnly());
    QCOMPARE(notice->text(), QStringLiteral("笔记文件是只读的"));
    QCOMPARE(::chmod(name.constData(), 0644), 0);
    QTRY_VERIFY(!window->editor()->isReadOnly());
    QVERIFY(notice->isHidden());
    TypeAtEnd(*window, "!");
    Choose(*window, "b.txt");
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old!"));
    QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.join('\n')));
  }

  void autosaveWritesAfterTypingStops() {
    auto window = StartWithAnEdit();
    QTimer* idle = window->autosave()->idleTimer();
    QVERIFY(idle->isActive());
    QCOMPARE(idle->interval(), 2000);
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old"));
    window->autosave()->SaveNow();  // what the idle timer does when it runs out
    QTRY_COMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed"));
    QTRY_VERIFY(!window->editor()->document()->isModified());
    QVERIFY(!window->autosave()->busy());
    // The note is the program's own save now: choosing another note asks nothing.
    TypeAtEnd(*window, "!");
    Choose(*window, "b.txt");
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed!"));
  }

  // A note larger than one slice of the copy comes out whole, and typing while it is being copied
  // abandons that copy instead of saving a text that is already old.
  void aLargeNoteIsCopiedInSlices() {
    QByteArray lines;
    for (int i = 0; lines.size() < 1500000; ++i) lines += "line " + QByteArray::number(i) + "\r\n";
    WriteFileForTest(Note("big.txt"), lines);
    WriteSetting(keys::kCurrentNotePath, Note("big.txt"));
    auto window = Start();
    QTRY_VERIFY(!window->NoteLoading());  // a note this large comes in the background
    TypeAtEnd(*window, "end");
    window->autosave()->SaveNow();
    QVERIFY(window->autosave()->busy());  // the first slice only
    TypeAtEnd(*window, "!");
    QTRY_VERIFY(!window->autosave()->busy());
    QCOMPARE(ReadFileForTest(Note("big.txt")), lines);
    window->autosave()->SaveNow();
    QTRY_COMPARE(ReadFileForTest(Note("big.txt")), lines + "end!");
  }

  void losingTheFocusSavesTheTempNote() {
    auto window = Start();
    QVERIFY(window->currentNotePath().isEmpty());
    TypeAtEnd(*window, "scratch");
    QEvent deactivated(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &deactivated);
    QTRY_COMPARE(ReadFileForTest(TempNotePath()), QByteArray("scratch"));
  }

  // Autosave never writes what it should not: an unedited note, a note another program changed, and
  // nothing at all once saving was stopped for good.
  void autosaveLeavesAlone_data() {
    QTest::addColumn<QString>("situation");
    QTest::newRow("unedited") << "unedited";
    QTest::newRow("changed behind") << "changed behind";
    QTest::newRow("saving stopped") << "saving stopped";
  }
  void autosaveLeavesAlone() {
    QFETCH(QString, situation);
    WriteFileForTest(Note("a.txt"), "old");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = Start();
    const std::optional<FileStamp> before = StampOfFile(Note("a.txt"));
    if (situation != "unedited") TypeAtEnd(*window, " typed");
    if (situation == "changed behind") WriteFileForTest(Note("a.txt"), "theirs!");
    if (situation == "saving stopped") StopSavingNotes();  // what "重置清空", a restore or a restart does
    const QByteArray onDisk = ReadFileForTest(Note("a.txt"));
    window->autosave()->SaveNow();
    QVERIFY(!window->autosave()->busy());  // nothing was started
    QCOMPARE(ReadFileForTest(Note("a.txt")), onDisk);
    if (situation == "unedited") QCOMPARE(StampOfFile(Note("a.txt")), before);
    if (situation == "changed behind")
      QCOMPARE(window->statusPart(0)->text(), QStringLiteral("笔记已被其他程序修改，未自动保存"));
    QVERIFY(boxes_.isEmpty());
  }

  void aFailingAutosaveSaysSoOnce() {
    auto window = StartWithAnEdit();
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC, NotesFolderBytes()});
    window->autosave()->SaveNow();
    QTRY_COMPARE(boxes_.size(), 1);
    QVERIFY2(boxes_[0].contains("磁盘空间不足"), qPrintable(boxes_[0]));
    TypeAtEnd(*window, "!");
    window->autosave()->SaveNow();
    QTRY_VERIFY(!window->autosave()->busy());
    QCoreApplication::processEvents();
    QCOMPARE(boxes_.size(), 1);
    QVERIFY(window->editor()->document()->isModified());
    files.Heal();
    window->autosave()->SaveNow();
    QTRY_COMPARE(ReadFileForTest(Note("a.txt")), QByteArray("old typed!"));
  }
};

QTEST_MAIN(NoteSavingTest)
#include "tst_note_saving.moc"
