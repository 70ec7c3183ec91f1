// "json解析" in the main window: the editor's text formatted into the translation window.
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"
#include "platform/latest_work.h"
#include "program/translation_window_work.h"
#include "support/temp_home.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QtTest>

class JsonFormatterCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void formatsTheEditorTextIntoTheTranslationWindow() {
    TempHome home;
    MainWindow window;
    WireJsonFormatter(window);
    QAction* item = window.Item(items::kFormatJson);
    QVERIFY(item);

    LatestWork& work = TranslationWindowWork(window);
    window.SetEditorText(QStringLiteral("{\"名\":[1,{\"b\":true}],\r\n\"c\":{}}"));
    item->trigger();
    QVERIFY(window.translationWindow());
    QTRY_COMPARE(work.pending(), 0);
    QCOMPARE(window.translationWindow()->outputEditor()->toPlainText(),
             QStringLiteral("{\n    \"名\": [\n        1,\n        {\n            \"b\": true\n        }\n    ],\n"
                            "    \"c\": {}\n}"));

    // Not a valid expression: the window keeps what it showed.
    window.SetEditorText(QStringLiteral("{\"unfinished\": "));
    item->trigger();
    QTRY_COMPARE(work.pending(), 0);
    QVERIFY(window.translationWindow()->outputEditor()->toPlainText().startsWith(QStringLiteral("{\n    \"名\"")));

    window.SetEditorText(QString());
    item->trigger();
    QTRY_COMPARE(work.pending(), 0);
    QCOMPARE(window.translationWindow()->outputEditor()->toPlainText(), QStringLiteral("{}"));
  }

  // A script that never ends (it is not strict JSON, so the engine evaluates it) keeps the window
  // free; a later command's outcome is shown, and the slow one's never replaces it.
  void endlessScriptDoesNotHoldTheWindow() {
    TempHome home;
    MainWindow window;
    WireJsonFormatter(window);
    QAction* item = window.Item(items::kFormatJson);
    LatestWork& work = TranslationWindowWork(window);

    window.SetEditorText(QStringLiteral("(function () { while (true) {} })()"));
    item->trigger();
    QCOMPARE(work.pending(), 1);  // back from the menu item while the script still runs
    window.SetEditorText(QStringLiteral("[1]"));
    item->trigger();
    QTRY_COMPARE(window.translationWindow()->outputEditor()->toPlainText(), QStringLiteral("[\n    1\n]"));
    QCOMPARE(work.pending(), 1);
  }
};

QTEST_MAIN(JsonFormatterCommandTest)
#include "tst_json_formatter_command.moc"
