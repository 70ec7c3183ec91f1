// "json解析" in the main window: the editor's text formatted into the translation window.
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/translation_window.h"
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

    window.SetEditorText(QStringLiteral("{\"名\":[1,{\"b\":true}],\r\n\"c\":{}}"));
    item->trigger();
    QVERIFY(window.translationWindow());
    QCOMPARE(window.translationWindow()->outputEditor()->toPlainText(),
             QStringLiteral("{\n    \"名\": [\n        1,\n        {\n            \"b\": true\n        }\n    ],\n"
                            "    \"c\": {}\n}"));

    // Not a valid expression: the window keeps what it showed.
    window.SetEditorText(QStringLiteral("{\"unfinished\": "));
    item->trigger();
    QVERIFY(window.translationWindow()->outputEditor()->toPlainText().startsWith(QStringLiteral("{\n    \"名\"")));

    window.SetEditorText(QString());
    item->trigger();
    QCOMPARE(window.translationWindow()->outputEditor()->toPlainText(), QStringLiteral("{}"));
  }
};

QTEST_MAIN(JsonFormatterCommandTest)
#include "tst_json_formatter_command.moc"
