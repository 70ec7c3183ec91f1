// What a screen reader finds in the main window and the tool windows, read through Qt's
// accessibility interfaces offscreen.
#include "extras/regex_tester.h"
#include "notes/find_bar.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "program/feature_wiring.h"
#include "settings/folders.h"
#include "shell/note_list_rows.h"
#include "support/temp_home.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Controls a user works with: each needs a name to be found by.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
      return true;
    default:
      return false;
  }
}

// "role object" of every control below `node` that a screen reader would find without a name.
void CollectNameless(QAccessibleInterface* node, QStringList& nameless, int depth = 0) {
  if (!node || depth > 12 || node->state().invisible) return;
  if (IsControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
    nameless << QStringLiteral("%1 %2").arg(int(node->role())).arg(node->object() ? node->object()->objectName() : "-");
  if (node->role() == QAccessible::Table || node->role() == QAccessible::Tree || node->role() == QAccessible::List)
    return;  // rows are named by their text
  for (int i = 0; i < node->childCount(); ++i) CollectNameless(node->child(i), nameless, depth + 1);
}

// Every text a screen reader can read below `node`: names, descriptions and values, cells included.
void CollectTexts(QAccessibleInterface* node, QStringList& texts, int depth = 0) {
  if (!node || depth > 6) return;
  for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
    if (!node->text(kind).isEmpty()) texts << node->text(kind);
  for (int i = 0; i < node->childCount(); ++i) CollectTexts(node->child(i), texts, depth + 1);
}

QList<QObject*> ExposedChildren(QWidget* widget) {
  QList<QObject*> objects;
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  for (int i = 0; i < node->childCount(); ++i) objects << node->child(i)->object();
  return objects;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowPartsAreNamedAfterTheirCaptions() {
    TempHome home;
    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    auto name = [](QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); };
    QCOMPARE(name(window.noteList()), QStringLiteral("笔记列表"));
    QCOMPARE(name(window.editor()), QStringLiteral("笔记内容"));
    QCOMPARE(name(window.statusBar()), QStringLiteral("状态条"));
    QCOMPARE(name(window.resultsList()), QStringLiteral("正则匹配结果"));
    // A status part's name is what it shows; what it is for is its description.
    window.SetEditorText("abc");
    QCOMPARE(name(window.statusPart(0)), QStringLiteral("长度：3"));
    for (int part : {0, 1}) {
      const QString description =
          QAccessible::queryAccessibleInterface(window.statusPart(part))->text(QAccessible::Description);
      QVERIFY2(description.startsWith(QStringLiteral("状态条")), qPrintable(description));
    }
    QStringList nameless;
    CollectNameless(QAccessible::queryAccessibleInterface(&window), nameless);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    // The find bar's boxes too, once it is shown with its replace row.
    window.findBar()->OpenForReplace();
    CollectNameless(QAccessible::queryAccessibleInterface(&window), nameless);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
  }

  // The regex results list is there for a screen reader only while it is shown.
  void hiddenResultsListIsNotExposed() {
    TempHome home;
    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    QWidget* area = window.resultsList()->parentWidget();
    QVERIFY(window.resultsList()->isHidden());
    QList<QObject*> exposed = ExposedChildren(area);
    QVERIFY(exposed.contains(window.noteList()));
    QVERIFY(exposed.contains(window.editor()));
    QVERIFY(!exposed.contains(window.resultsList()));
    QAccessibleInterface* areaNode = QAccessible::queryAccessibleInterface(area);
    QCOMPARE(areaNode->indexOfChild(QAccessible::queryAccessibleInterface(window.resultsList())), -1);

    window.resultsList()->show();
    exposed = ExposedChildren(area);
    QVERIFY(exposed.contains(window.resultsList()));
    const int index = areaNode->indexOfChild(QAccessible::queryAccessibleInterface(window.resultsList()));
    QCOMPARE(areaNode->child(index)->object(), window.resultsList());
  }

  // A screen reader reads every column a table has, shown or not: the note list has one, the notes'
  // names, and nothing of a local note's folder or a cloud note's id, text or time can be reached.
  void noteListExposesOnlyTheNames() {
    TempHome home;
    WriteFileForTest(LocalNotesFolder() + QStringLiteral("a.txt"), "local body");
    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    window.noteList()->addTopLevelItem(NewNoteRow("7", QStringLiteral("云端标题"), "cloud body", "10:02"));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.noteList());
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 1);
    QTRY_COMPARE(table->rowCount(), 2);  // once the view has laid out the row added
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) CollectTexts(table->cellAt(row, 0), texts);
    QCOMPARE(texts, (QStringList{"a.txt", QStringLiteral("云端标题")}));
    texts.clear();
    CollectTexts(list, texts);
    for (const QString& hidden : {LocalNotesFolder(), QStringLiteral("7"), QStringLiteral("cloud body"),
                                  QStringLiteral("10:02"), QStringLiteral("local body")}) {
      for (const QString& text : texts) QVERIFY2(!text.contains(hidden), qPrintable(text));
    }
  }

  // Every control of every tool window has a name, Chinese like its caption.
  void toolWindowControlsAreNamed() {
    TempHome home;
    MainWindow window;
    WireAllFeatures(window);
    window.RunStartup();
    window.show();
    for (const char* item :
         {items::kRegexTester, items::kRequestTool, items::kBackupOther, items::kTransparency, items::kHotkeySettings})
      window.Item(item)->trigger();
    window.OpenTranslationWindow();
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == &window || !top->isVisible()) continue;
      titles << top->windowTitle();
      QStringList nameless;
      CollectNameless(QAccessible::queryAccessibleInterface(top), nameless);
      QVERIFY2(nameless.isEmpty(), qPrintable(top->windowTitle() + ": " + nameless.join(", ")));
    }
    titles.sort();
    QCOMPARE(titles.size(), 6);
  }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
