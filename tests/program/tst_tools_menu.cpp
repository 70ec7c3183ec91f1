// The web request tool and the regex tester as the user reaches them from the main window.
#include "extras/regex_results_model.h"
#include "extras/regex_tester.h"
#include "extras/regex_tester_window.h"
#include "extras/request_tool_window.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

class ToolsMenuTest : public QObject {
  Q_OBJECT

 private slots:
  // The editor holds "ab ab\r\nAB": two lowercase "ab" and one "AB". A case-sensitive global
  // search with two groups finds 2 rows, and the later case-insensitive search without groups
  // finds 3.
  void regexTesterFillsTheResultsListAndHidesItOnClose() {
    TempHome home;
    MainWindow window;
    WireRegexTester(window);
    window.resize(960, 540);
    window.show();
    window.SetEditorText("ab ab\r\nAB");
    QVERIFY(window.resultsList()->isHidden());

    // The menu item opens the tester window as a child of the main window, which is why findChild
    // can reach it.
    window.Item(items::kRegexTester)->trigger();
    auto* tool = window.findChild<RegexTesterWindow*>();
    QVERIFY(tool);
    QCOMPARE(tool->windowTitle(), QString("正则调试"));
    tool->patternBox()->setText("(a)(b)");
    tool->globalBox()->setChecked(true);
    auto* tester = window.findChild<RegexTester*>();
    // The spy stays on the same RegexTester for both searches, so the second wait times out if
    // reopening the window replaces that tester.
    QSignalSpy finished(tester, &RegexTester::searchFinished);
    tool->startButton()->click();
    QVERIFY(finished.wait(10000));

    QTreeView* list = window.resultsList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    // The 4 columns are the row number, the whole match and the two groups, as the copied text "1
    // ab a b" shows.
    QCOMPARE(list->model()->columnCount(), 4);
    // Below the editor, right of the note list: top = height - 300, height 240.
    QPoint topLeft = list->mapTo(&window, QPoint(0, 0));
    // With the 960×540 size set above, the list's top lies at 240 and, at 240 high, it ends at
    // 480.
    QCOMPARE(topLeft, QPoint(window.noteList()->width(), window.height() - 300));
    QCOMPARE(list->height(), 240);
    QCOMPARE(list->width(), window.width() - window.noteList()->width());

    window.Item(items::kCopyAllResults)->trigger();
    // Each row is preceded by "\r\n" and written as its fields, each followed by a space: number,
    // match, group 1, group 2.
    QCOMPARE(QApplication::clipboard()->text(), QString("\r\n1 ab a b \r\n2 ab a b "));

    tool->close();
    QVERIFY(list->isHidden());
    // Opening it again and searching shows the list again.
    window.Item(items::kRegexTester)->trigger();
    // The window is looked up again instead of reusing the pointer from before the close.
    tool = window.findChild<RegexTesterWindow*>();
    QVERIFY(tool);
    tool->patternBox()->setText("ab");
    tool->ignoreCaseBox()->setChecked(true);
    tool->globalBox()->setChecked(true);
    tool->startButton()->click();
    QVERIFY(finished.wait(10000));
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 3);
    // Without groups only two columns remain: the number and the match.
    QCOMPARE(list->model()->columnCount(), 2);
    tool->close();
  }

  // The answer replaces the note as one undoable edit; a request that brings nothing back leaves
  // the note as it was and says so in the status bar.
  void requestToolAnswerIsOneUndoableEdit_data() {
    QTest::addColumn<QString>("where");  // "server" or "nowhere"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("status");
    QTest::newRow("answer") << "server"
                            << "answer body\r\nline two"
                            << "";
    QTest::newRow("empty answer") << "server"
                                  << ""
                                  << "网页没有返回内容（200 OK），编辑框未改动";
    QTest::newRow("nothing listening") << "nowhere"
                                       << ""
                                       << "网页载入失败：711 发送请求失败!，编辑框未改动";
  }
  // In every row the typed text "typed note" must come back in the end. After a successful answer
  // it returns through a single undo; after an empty or failed answer it is never touched.
  void requestToolAnswerIsOneUndoableEdit() {
    QFETCH(QString, where);
    QFETCH(QString, answer);
    QFETCH(QString, status);
    TempHome home;
    const std::string body = answer.toStdString();
    // The body is captured by value, so each response sends this row's answer.
    LocalHttpServer server([body](const TestHttpRequest&) { return TestHttpResponse::Text(body); });
    MainWindow window;
    WireRequestTool(window);
    // Typing gives the note a known text for the answer to replace and for the undo to restore.
    QTest::keyClicks(window.editor(), "typed note");
    window.Item(items::kRequestTool)->trigger();
    auto* tool = window.findChild<RequestToolWindow*>();
    QVERIFY(tool);
    // Port 9 (discard) refuses at once on a test machine.
    tool->urlBox()->setText(where == "server" ? QString::fromStdString(server.Url("/x"))
                                              : QString("http://127.0.0.1:9/x"));
    QSignalSpy shown(tool, &RequestToolWindow::answerShown);
    tool->sendButton()->click();
    // answerShown is also awaited for the empty and failed rows, so it fires whatever comes back.
    QVERIFY(shown.wait(20000));
    if (status.isEmpty()) {
      QCOMPARE(window.EditorText(), answer);
      QVERIFY(window.editor()->document()->isModified());
      // One undo must be enough. If the replacement were split into several edits, a single undo
      // would leave text in between, and the check below would fail.
      window.Item(items::kUndo)->trigger();
    } else {
      // Part 1 of the status bar carries the message; the note itself is checked below.
      QCOMPARE(window.statusPart(1)->text(), status);
    }
    QCOMPARE(window.EditorText(), QString("typed note"));
    tool->close();
  }
};

QTEST_MAIN(ToolsMenuTest)
#include "tst_tools_menu.moc"
