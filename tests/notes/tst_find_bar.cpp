// The find bar under the editor, driven with the keys and buttons a user has: Ctrl+F, typing, F3 and
// Shift+F3 round the note, the options, Esc; Ctrl+H, replacing one match and all of them, and one
// Ctrl+Z bringing the text back. Offscreen, in a temporary home; no feature is wired.
#include "notes/elided_label.h"
#include "notes/find_bar.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/setting_table.h"
#include "shell/interface_language.h"
#include "shell/message_boxes.h"
#include "support/temp_home.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

QString Selected(MainWindow& window) { return window.editor()->textCursor().selectedText(); }
int SelectionStart(MainWindow& window) { return window.editor()->textCursor().selectionStart(); }

template <typename T>
T* Child(MainWindow& window, const char* name) {
  T* child = window.findBar()->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no %s in the find bar", name);
  return child;
}

}  // namespace

class FindBarTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;

  // The window shown and active (so that shortcuts reach it), the open note holding `text`, the caret
  // at its start.
  std::unique_ptr<MainWindow> StartWith(const QByteArray& text) {
    WriteFileForTest(LocalNotesFolder() + "a.txt", text);
    WriteSetting(keys::kCurrentNotePath, LocalNotesFolder() + "a.txt");
    auto window = std::make_unique<MainWindow>();
    window->RunStartup();
    window->show();
    window->activateWindow();
    window->editor()->setFocus();
    if (!QTest::qWaitForWindowActive(window.get())) qFatal("window not active");
    return window;
  }

  static void Press(QWidget* where, const char* keys) {
    QTest::keySequence(where, QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
  }

  static QString Count(MainWindow& window) { return window.findBar()->countText(); }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    SetMessageBoxHandlerForTesting([](const MessageBoxRequest&) { return kReminderOk; });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  // Typing finds from the caret on; F3 and Shift+F3 go round the note and say when they wrapped; Esc
  // closes the bar and gives the editor its whole height and the focus.
  void findCountsAndStepsRound() {
    auto window = StartWith("cat dog Cat\nconcat cat");
    const int fullHeight = window->editor()->height();
    Press(window->editor(), "Ctrl+F");
    QVERIFY(window->findBar()->isVisible());
    QVERIFY(!window->findBar()->replaceRowShown());
    QVERIFY(window->editor()->height() < fullHeight);
    auto* box = Child<QLineEdit>(*window, "findBox");
    QVERIFY(box->hasFocus());

    QTest::keyClicks(box, "cat");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 4 处"));
    QCOMPARE(SelectionStart(*window), 0);
    Press(box, "F3");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 2 / 4 处"));
    QCOMPARE(Selected(*window), QStringLiteral("Cat"));
    Press(box, "Return");  // Enter in the box is the next one too
    QTRY_COMPARE(Count(*window), QStringLiteral("第 3 / 4 处"));
    QCOMPARE(SelectionStart(*window), 15);  // inside "concat"
    Press(window->editor(), "F3");
    Press(window->editor(), "F3");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 4 处（已回到开头）"));
    Press(box, "Shift+F3");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 4 / 4 处（已回到末尾）"));
    QCOMPARE(SelectionStart(*window), 19);

    // Options count again, finding from where the selection begins.
    Child<QCheckBox>(*window, "findWholeWord")->click();
    QTRY_COMPARE(Count(*window), QStringLiteral("第 3 / 3 处"));
    Child<QCheckBox>(*window, "findMatchCase")->click();
    QTRY_COMPARE(Count(*window), QStringLiteral("第 2 / 2 处"));
    Child<QCheckBox>(*window, "findWrap")->click();
    Press(box, "F3");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 2 / 2 处（已到末尾）"));
    QTest::keyClicks(box, "s");
    QTRY_COMPARE(Count(*window), QStringLiteral("无匹配"));

    Press(box, "Esc");
    QVERIFY(window->findBar()->isHidden());
    QCOMPARE(window->editor()->height(), fullHeight);
    QVERIFY(window->editor()->hasFocus());

    // A selection on one line is what Ctrl+F looks for; one across lines is not.
    QTextCursor dog = window->editor()->textCursor();
    dog.setPosition(4);
    dog.setPosition(7, QTextCursor::KeepAnchor);
    window->editor()->setTextCursor(dog);
    Press(window->editor(), "Ctrl+F");
    QCOMPARE(box->text(), QStringLiteral("dog"));
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 1 处"));
    QCOMPARE(Selected(*window), QStringLiteral("dog"));
    Press(box, "Esc");
    dog.setPosition(13, QTextCursor::KeepAnchor);  // "dog Cat", a line break and "co"
    window->editor()->setTextCursor(dog);
    Press(window->editor(), "Ctrl+F");
    QCOMPARE(box->text(), QStringLiteral("dog"));
  }

  // The count follows the text as it is edited, and a regex that cannot be used says why.
  void countFollowsEditsAndPatternErrors() {
    auto window = StartWith("a1 b2");
    window->findBar()->OpenForFind();
    auto* box = Child<QLineEdit>(*window, "findBox");
    Child<QCheckBox>(*window, "findRegex")->click();
    QTest::keyClicks(box, "\\d");
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 2 处"));
    window->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->editor(), " c3 d4");
    QTRY_COMPARE(Count(*window), QStringLiteral("共 4 处"));
    QTest::keyClicks(box, "(");
    QTRY_VERIFY2(Count(*window).startsWith(QStringLiteral("正则表达式有误：")), qPrintable(Count(*window)));
    // Esc in the editor closes the bar too; edits while it is closed are counted once it opens again.
    window->editor()->setFocus();
    Press(window->editor(), "Esc");
    QVERIFY(window->findBar()->isHidden());
    QTest::keyClicks(window->editor(), " e5");
    box->setText(QStringLiteral("\\d"));
    window->Item(items::kFind)->trigger();
    QTRY_COMPARE(Count(*window), QStringLiteral("共 5 处"));
  }

  // "替换" replaces the chosen match and moves on; the first press only chooses when none is chosen.
  void replaceOneMovesOn() {
    auto window = StartWith("cat cat cat");
    Press(window->editor(), "Ctrl+H");
    QVERIFY(window->findBar()->replaceRowShown());
    auto* replaceButton = Child<QPushButton>(*window, "replaceOne");
    Child<QLineEdit>(*window, "replaceBox")->setText(QStringLiteral("cats"));
    Child<QLineEdit>(*window, "findBox")->setText(QStringLiteral("cat"));
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 3 处"));
    replaceButton->click();
    QTRY_COMPARE(Count(*window), QStringLiteral("第 2 / 3 处"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cats cat cat"));
    QCOMPARE(SelectionStart(*window), 5);  // the new text is not found again
    replaceButton->click();
    replaceButton->click();  // asked before the recount is in: waits for it
    QTRY_COMPARE(window->editor()->toPlainText(), QStringLiteral("cats cats cats"));
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 3 处（已回到开头）"));
  }

  // "全部替换" with group references is one edit: one Ctrl+Z in the editor brings the whole text back.
  void replaceAllIsOneUndoableEdit() {
    auto window = StartWith("a=1\nb=2\nkeep\nc=3");
    window->findBar()->OpenForReplace();
    Child<QCheckBox>(*window, "findRegex")->click();
    Child<QLineEdit>(*window, "findBox")->setText(QStringLiteral("^(\\w)=(\\d)$"));
    Child<QLineEdit>(*window, "replaceBox")->setText(QStringLiteral("$2:$1"));
    Child<QPushButton>(*window, "replaceAll")->click();
    QTRY_COMPARE(window->editor()->toPlainText(), QStringLiteral("1:a\n2:b\nkeep\n3:c"));
    QTRY_COMPARE(Count(*window), QStringLiteral("无匹配（已替换 3 处）"));
    QVERIFY(window->editor()->document()->isModified());
    window->editor()->setFocus();
    Press(window->editor(), "Ctrl+Z");
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("a=1\nb=2\nkeep\nc=3"));
    QTRY_COMPARE(Count(*window), QStringLiteral("共 3 处"));
  }

  // A replacement asked for before the count was in is dropped when the text changes meanwhile (here
  // another note's text arrives): it was asked for a text the user no longer has.
  void replaceAskedBeforeAnotherEditIsDropped() {
    auto window = StartWith("cat cat");
    window->findBar()->OpenForReplace();
    Child<QLineEdit>(*window, "replaceBox")->setText(QStringLiteral("dog"));
    Child<QLineEdit>(*window, "findBox")->setText(QStringLiteral("cat"));
    window->findBar()->ReplaceAll();
    QVERIFY(!window->findBar()->countCurrent());
    window->editor()->setPlainText(QStringLiteral("another cat"));
    // The find from the caret, asked by the typing in the box, still runs.
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 1 处"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("another cat"));
  }

  // A note that would not survive a save takes no replacement.
  void readOnlyNoteIsNotReplaced() {
    auto window = StartWith("cat cat");
    window->SetNoteReadOnly(true);
    window->findBar()->OpenForReplace();
    Child<QLineEdit>(*window, "findBox")->setText(QStringLiteral("cat"));
    Child<QLineEdit>(*window, "replaceBox")->setText(QStringLiteral("dog"));
    QTRY_COMPARE(Count(*window), QStringLiteral("第 1 / 2 处"));
    QVERIFY(!Child<QPushButton>(*window, "replaceAll")->isEnabled());
    QVERIFY(!Child<QPushButton>(*window, "replaceOne")->isEnabled());
    window->findBar()->ReplaceAll();
    window->findBar()->ReplaceCurrent();
    QCOMPARE(Count(*window), QStringLiteral("只读笔记，不能替换"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cat cat"));
  }

  // At the window's first width (whatever the test screen's), in either language, a long count (a regex complaint)
  // gives way to the boxes: the find box keeps room to type in, the count shows what fits and holds the whole text in
  // its tooltip, and a short count that follows is shown whole.
  void longCountGivesWayToTheBoxes_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Chinese") << QStringLiteral("zh_CN");
    QTest::newRow("English") << QStringLiteral("en_US");
  }
  void longCountGivesWayToTheBoxes() {
    QFETCH(QString, locale);
    InstalledTranslations language = InstallInterfaceTranslation(QLocale(locale));
    const auto restore = qScopeGuard([&language] { RemoveInterfaceTranslation(language); });
    auto window = StartWith("a1 b2 c3 d4 e5 f6 g7 h8 i9 j10 k11 l12");
    window->resize(SettingToInt(settings::kWindowWidth.fallback), window->height());
    Press(window->editor(), "Ctrl+H");
    auto* box = Child<QLineEdit>(*window, "findBox");
    auto* count = Child<ElidedLabel>(*window, "findCount");
    auto* close = window->findBar()->findChild<QWidget*>(QStringLiteral("findClose"));
    // Room for text in the box: its width less the frame, margins and clear button around the 17
    // characters a line edit's natural width holds.
    const QFontMetrics metrics = box->fontMetrics();
    auto room = [&] { return box->width() - box->sizeHint().width() + metrics.horizontalAdvance(QString(17, u'x')); };
    const int dozen = metrics.horizontalAdvance(QString(12, u'x'));
    Child<QCheckBox>(*window, "findRegex")->click();
    QTest::keyClicks(box, "(\\d+");
    QTRY_VERIFY2(Count(*window).size() > 20, qPrintable(Count(*window)));
    QTRY_COMPARE(count->toolTip(), Count(*window));
    QVERIFY2(room() >= dozen, qPrintable(QString::number(box->width())));
    QVERIFY(count->elided());
    QVERIFY(count->width() > 0);
    QVERIFY(close->geometry().right() < window->findBar()->width());  // nothing pushed out of the bar

    QTest::keyClicks(box, ")\\d");
    QTRY_COMPARE(Count(*window), QCoreApplication::translate("FindBar", "第 %1 / %2 处").arg(1).arg(3));
    QTRY_VERIFY(!count->elided());
    QVERIFY(count->toolTip().isEmpty());
    QVERIFY2(room() >= dozen, qPrintable(QString::number(box->width())));
  }
};

QTEST_MAIN(FindBarTest)
#include "tst_find_bar.moc"
