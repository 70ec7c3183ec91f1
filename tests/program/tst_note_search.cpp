// "全文搜索" as the user reaches it from the main window: results while typing, choosing one opens the
// note at the match (the open note saved first), the latest search wins.
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_search_model.h"
#include "notes/note_search_runner.h"
#include "notes/note_search_window.h"
#include "program/feature_wiring.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/message_boxes.h"
#include "support/failing_file_system.h"
#include "support/temp_home.h"
#include "text/qt_codecs.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

QString Note(const QString& name) { return LocalNotesFolder() + name; }

QByteArray Gbk(const QString& text) {
  const RuntimeText bytes = QStringToGbk(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Every row as "note:line:text".
QStringList Rows(const NoteSearchModel& model) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(); ++r)
    rows << QStringLiteral("%1:%2:%3")
                .arg(model.index(r, 0).data().toString(), model.index(r, 1).data().toString(),
                     model.index(r, 2).data().toString());
  return rows;
}

}  // namespace

class NoteSearchTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QStringList boxes_;

  // Notes "a" (open), "b" in GBK and "c" in UTF-8; the window shown with the search wired.
  std::unique_ptr<MainWindow> Start() {
    WriteFileForTest(Note("a.txt"), "note a");
    WriteFileForTest(Note("b.txt"), Gbk(QStringLiteral("第一行\r\n第二行有目标词\r\nalpha\r\n")));
    WriteFileForTest(Note("c.txt"), QStringLiteral("目标\nbeta beta\nalphabet\n").toUtf8());
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = std::make_unique<MainWindow>();
    WireNoteSearch(*window);
    window->RunStartup();
    window->show();
    return window;
  }

  static NoteSearchWindow* OpenSearch(MainWindow& window) {
    window.Item(items::kSearchNotes)->trigger();
    return window.findChild<NoteSearchWindow*>();
  }

  static void Click(QTreeView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    boxes_.clear();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request.title + "|" + request.text;
      return kReminderOk;
    });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  void typingListsTheMatchesAndChoosingOneOpensTheNoteAtIt() {
    auto window = Start();
    NoteSearchWindow* search = OpenSearch(*window);
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QStringLiteral("全文搜索"));
    QSignalSpy finished(search, &NoteSearchWindow::searchFinished);
    // Typed a character at a time, as an input method hands them over.
    search->searchBox()->insert(QStringLiteral("目"));
    search->searchBox()->insert(QStringLiteral("标"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(Rows(*search->model()), QStringList({"b:2:第二行有目标词", "c:1:目标"}));
    QCOMPARE(search->statusLabel()->text(), QStringLiteral("2 篇笔记，2 行"));

    // The open note was edited: it is saved before the chosen one opens.
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral(" edited"));
    Click(search->resultsView(), 0);
    QCOMPARE(window->currentNotePath(), Note("b.txt"));
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a edited"));
    const QTextCursor caret = window->editor()->textCursor();
    QCOMPARE(caret.blockNumber(), 1);
    QCOMPARE(caret.positionInBlock(), 4);
    QCOMPARE(boxes_, QStringList());

    // The same item later brings the same window back; Down and Enter choose from the keyboard.
    QCOMPARE(OpenSearch(*window), search);
    QTest::keyClick(search->searchBox(), Qt::Key_Down);
    QTest::keyClick(search->resultsView(), Qt::Key_Down);
    QTest::keyClick(search->resultsView(), Qt::Key_Return);
    QCOMPARE(window->currentNotePath(), Note("c.txt"));
    QCOMPARE(window->editor()->textCursor().blockNumber(), 0);
  }

  void failedSaveKeepsTheOpenNote() {
    auto window = Start();
    NoteSearchWindow* search = OpenSearch(*window);
    QSignalSpy finished(search, &NoteSearchWindow::searchFinished);
    search->searchBox()->setText(QStringLiteral("beta"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(search->model()->rowCount(), 1);
    window->editor()->insertPlainText(QStringLiteral("typed "));
    FailingFileSystem files;
    files.Fail({FileCall::Write, ENOSPC});
    Click(search->resultsView(), 0);
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("typed note a"));
    QVERIFY(!boxes_.isEmpty());
    QCOMPARE(search->statusLabel()->text(), QStringLiteral("未能打开笔记"));
  }

  // Rows of a search that was overtaken never reach the list, whatever order the workers end in.
  void latestSearchWins() {
    auto window = Start();
    NoteSearchWindow* search = OpenSearch(*window);
    QSignalSpy finished(search, &NoteSearchWindow::searchFinished);
    search->searchBox()->setText(QStringLiteral("alpha"));
    search->regexBox()->setChecked(true);  // an option starts the search at once
    search->searchBox()->setText(QStringLiteral("be.a"));
    search->ignoreCaseBox()->setChecked(true);
    // The pause after the last typing starts the same search once more; the list ends with its rows.
    QTest::qWait(NoteSearchWindow::kPauseMs * 3);
    QTRY_VERIFY_WITH_TIMEOUT(!search->runner()->running(), 10000);
    QCOMPARE(Rows(*search->model()), QStringList({"c:2:beta beta"}));

    // A pattern that does not compile lists nothing and says why.
    search->searchBox()->setText(QStringLiteral("(beta"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(search->model()->rowCount(), 0);
    QVERIFY(search->statusLabel()->text().startsWith(QStringLiteral("正则表达式有误")));
  }
};

QTEST_MAIN(NoteSearchTest)
#include "tst_note_search.moc"
