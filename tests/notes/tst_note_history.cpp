// "历史版本" in the window: the versions of the open note listed newest first with a preview, the
// chosen one coming back into the editor as one undoable edit; and a note written behind the window
// read again when the editor holds no edit of its own.
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_history.h"
#include "notes/note_history_window.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "support/temp_home.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

QString Note(const QString& name) { return LocalNotesFolder() + name; }

}  // namespace

class NoteHistoryWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QList<MessageBoxRequest> boxes_;

  std::unique_ptr<MainWindow> StartWithNote(const QString& fileName) {
    auto window = std::make_unique<MainWindow>();
    window->RunStartup();
    const auto rows = window->noteList()->findItems(fileName, Qt::MatchExactly);
    if (!rows.isEmpty()) window->noteList()->setCurrentItem(rows.first());
    return window;
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    boxes_.clear();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request;
      return kReminderYes;
    });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  void aChosenVersionComesBackAsOneUndoableEdit() {
    WriteFileForTest(Note("日记.txt"), "now");
    const QString folder = HistoryFolderOfNoteName("日记");
    WriteFileForTest(folder + "20260301-090000.txt", "\xBE\xC9\xB5\xC4\r\n\xA1\xA1second");  // GBK, CR LF
    WriteFileForTest(folder + "20260301-091000.txt", "\xEF\xBB\xBFnewer");                   // UTF-8 with a mark
    auto window = StartWithNote("日记.txt");
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("now"));
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral(" typed"));

    window->Item(items::kNoteHistory)->trigger();
    NoteHistoryWindow* history = window->noteHistoryWindow();
    QVERIFY(history);
    QTreeWidget* list = history->versionList();
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("2026-03-01 09:10:00"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("8 字节"));
    QCOMPARE(history->preview()->toPlainText(), QStringLiteral("newer"));
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(history->preview()->toPlainText(), QStringLiteral("旧的\n\u3000second"));

    history->restoreButton()->click();
    QTRY_VERIFY(!window->noteHistoryWindow());
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("旧的\n\u3000second"));
    QCOMPARE(ReadFileForTest(Note("日记.txt")), QByteArray("now"));  // nothing written until a save
    window->editor()->undo();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("now typed"));
    window->editor()->redo();

    // The save writes the restored text in the note's encoding and keeps what it replaces.
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("日记.txt")), QByteArray("\xBE\xC9\xB5\xC4\r\n\xA1\xA1second"));
    const std::vector<NoteVersion> versions = ListNoteVersions(folder);
    QCOMPARE(versions.size(), std::size_t(3));
    QCOMPARE(ReadFileForTest(versions.back().path), QByteArray("now"));
    QVERIFY(boxes_.isEmpty());
  }

  void aNoteWithoutHistoryShowsAnEmptyListAndFilesElsewhereHaveNone() {
    WriteFileForTest(Note("a.txt"), "a");
    auto window = StartWithNote("a.txt");
    window->Item(items::kNoteHistory)->trigger();
    QVERIFY(window->noteHistoryWindow());
    QCOMPARE(window->noteHistoryWindow()->versionList()->topLevelItemCount(), 0);
    QVERIFY(!window->noteHistoryWindow()->restoreButton()->isEnabled());
    window.reset();

    // With no note chosen, edits go to the temp note, which keeps no history.
    auto bare = std::make_unique<MainWindow>();
    bare->RunStartup();
    bare->Item(items::kNoteHistory)->trigger();
    QVERIFY(!bare->noteHistoryWindow());
    QCOMPARE(bare->statusPart(0)->text(), QStringLiteral("只有本地笔记目录里的笔记有历史版本"));
  }

  void aNoteWrittenBehindIsReadAgainUnlessTheEditorHoldsAnEdit() {
    WriteFileForTest(Note("a.txt"), "first");
    auto window = StartWithNote("a.txt");
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("first"));
    // As `kavelin notes` or another editor would leave it.
    WriteFileForTest(Note("a.txt"), "second, from elsewhere");
    window->ReloadNoteChangedBehind();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("second, from elsewhere"));
    QVERIFY(!window->editor()->document()->isModified());

    window->editor()->insertPlainText(QStringLiteral("mine "));
    WriteFileForTest(Note("a.txt"), "third");
    window->ReloadNoteChangedBehind();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("mine second, from elsewhere"));
    // The save asks before it overwrites the other change (the answer here: overwrite).
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("mine second, from elsewhere"));
  }
};

QTEST_MAIN(NoteHistoryWindowTest)
#include "tst_note_history.moc"
