// The main window's menus as the user gets them: the whole tree against the designed captions, order,
// separators, ticks and shortcuts; the shortcuts typed into the window; the items "保存笔记", "上一篇",
// "下一篇" and "退出". No feature is wired: items of other features only have to be reached.
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/interface_language.h"
#include "shell/message_boxes.h"
#include "shell/note_list_rows.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_dialogs.h"
#include "support/temp_home.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <set>

namespace {

// The designed menu tree, one line per entry, two spaces per level: "-" a separator, then the
// caption, "  " and the shortcut, " [ ]" / " [x]" an unticked / ticked item, " (hidden)" a menu that
// only pops up as a context menu.
const char* const kDesignedMenus = R"(主题
  主题切换
  选择主题
    主题1
    主题2
    主题3
    主题4
    主题5
    主题6
    主题7
    主题8
    主题9
    主题10
    主题11
    主题12
    主题13
界面
  透明度
  列表显隐 [x]
  配色设置
    列表文字
    列表背景
    编辑背景
    编辑文字
  状态条 [ ]
  背景窗口 [ ]
  表头隐藏 [ ]
  边框隐藏 [ ]
  界面隐藏
功能
  复制
  粘贴
  剪贴
  撤销
  -
  正则调试  Ctrl+R
  翻译选中  Ctrl+T
  更新当前
  上传笔记
  -
  查找  Ctrl+F
  替换  Ctrl+H
  查找下一个  F3
  查找上一个  Shift+F3
  全文搜索  Ctrl+Shift+F
  -
  保存笔记  Ctrl+S
  上一篇  Ctrl+PgUp
  下一篇  Ctrl+PgDown
  退出  Ctrl+Q
切换模式
  本地模式 [ ]
  云端模式 [ ]
列表框右键 (hidden)
  云端右键
    刷新列表  F5
    删除笔记
  本地右键
    新建文件  Ctrl+N
    打开文件  Ctrl+O
    删除文件
    笔记目录
    历史版本
云音乐
  随机音乐
  快进20秒
  关闭播放
  暂停播放 [ ]
  -
  切换榜单
    热歌榜 [ ]
    飙升榜 [ ]
    原创榜 [ ]
    新歌榜 [ ]
  自动循环 [ ]
  下载当前
扩展
  网址载入  Ctrl+U
  打开邮箱
  json解析  Ctrl+J
  备份数据
  恢复数据
  重置清空
  -
  备份其他
  快捷键设置
正则右键 (hidden)
  复制整行
  复制全部)";

void Describe(const QList<QAction*>& actions, int depth, QStringList& lines) {
  for (const QAction* action : actions) {
    QString line(depth * 2, QLatin1Char(' '));
    if (action->isSeparator()) {
      line += QLatin1Char('-');
    } else {
      line += action->text();
      if (!action->shortcut().isEmpty()) line += "  " + action->shortcut().toString(QKeySequence::PortableText);
      if (action->isCheckable()) line += action->isChecked() ? " [x]" : " [ ]";
      if (!action->isVisible()) line += " (hidden)";
    }
    lines << line;
    if (action->menu()) Describe(action->menu()->actions(), depth + 1, lines);
  }
}

// A line of the tree without its caption: the indentation, shortcut, tick and hidden mark.
QString Outline(const QString& line) {
  static const QRegularExpression parts(QStringLiteral(R"(^( *)(.*?)((  \S+)?( \[.\])?( \(hidden\))?)$)"));
  const QRegularExpressionMatch match = parts.match(line);
  return match.captured(1) + QLatin1Char('|') + match.captured(3);
}

// Every item and menu under `actions` (separators left out).
void Collect(const QList<QAction*>& actions, QList<QAction*>& found) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    found << action;
    if (action->menu()) Collect(action->menu()->actions(), found);
  }
}

QString Note(const QString& name) { return LocalNotesFolder() + name; }

QString ChosenRow(MainWindow& window) {
  const auto selected = window.noteList()->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

}  // namespace

class MenusTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempHome> home_;
  QStringList boxes_;

  // Three notes, "a.txt" open, the window shown and active so that shortcuts reach it.
  std::unique_ptr<MainWindow> StartWithNotes() {
    WriteFileForTest(Note("a.txt"), "note a");
    WriteFileForTest(Note("b.txt"), "note b");
    WriteFileForTest(Note("c.txt"), "note c");
    WriteSetting(keys::kCurrentNotePath, Note("a.txt"));
    auto window = std::make_unique<MainWindow>();
    window->RunStartup();
    window->show();
    window->activateWindow();
    window->editor()->setFocus();
    return window;
  }

  static void Press(MainWindow& window, const QKeySequence& keys) { QTest::keySequence(window.editor(), keys); }

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    boxes_.clear();
    // "新建文件" and "打开文件" ask nothing a test cannot answer.
    SetNoteDialogsForTesting({[](QWidget*) { return std::optional<QString>(); },
                              [](QWidget*) { return std::optional<QString>(); }, [](const QString&) {}});
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_ << request.title + "|" + request.text;
      return kReminderOk;
    });
  }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    SetNoteDialogsForTesting({});
    home_.reset();
  }

  void menuTreeIsTheDesignedOne() {
    MainWindow window;
    QStringList lines;
    Describe(window.menuBar()->actions(), 0, lines);
    QCOMPARE(lines, QString::fromUtf8(kDesignedMenus).split(QLatin1Char('\n')));
  }

  // Under an English locale the same tree speaks English: every caption translated (the skin items
  // with their numbers), nothing else changed.
  void menuTreeSpeaksEnglishUnderAnEnglishLocale() {
    InstalledTranslations english = InstallInterfaceTranslation(QLocale(QStringLiteral("en_US")));
    QStringList lines;
    {
      MainWindow window;
      Describe(window.menuBar()->actions(), 0, lines);
    }
    RemoveInterfaceTranslation(english);
    const QStringList designed = QString::fromUtf8(kDesignedMenus).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), designed.size());
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (int i = 0; i < lines.size(); ++i) {
      QVERIFY2(!lines[i].contains(chinese), qPrintable(lines[i]));
      QCOMPARE(Outline(lines[i]), Outline(designed[i]));
    }
    QCOMPARE(lines.first(), QStringLiteral("Theme"));
    QVERIFY(lines.contains(QStringLiteral("    Theme 13")));
    QVERIFY(lines.contains(QStringLiteral("  Save Note  Ctrl+S")));
  }

  // The wiring finds entries by object name: each one has its own, and the name finds that entry.
  void everyEntryHasItsOwnObjectName() {
    MainWindow window;
    QList<QAction*> entries;
    Collect(window.menuBar()->actions(), entries);
    std::set<QString> names;
    for (QAction* entry : entries) {
      const QString name = entry->menu() ? entry->menu()->objectName() : entry->objectName();
      QVERIFY2(!name.isEmpty(), qPrintable(entry->text()));
      QVERIFY2(names.insert(name).second, qPrintable(name));
      if (entry->menu())
        QCOMPARE(window.Menu(name.toStdString()), entry->menu());
      else
        QCOMPARE(window.Item(name.toStdString()), entry);
    }
    QVERIFY(!window.Item("上传笔记"));  // captions are no names
  }

  // No two items share a key, and none takes a key the editor or the hide hotkey needs.
  void shortcutsLeaveTheEditorsKeysAlone() {
    MainWindow window;
    QList<QAction*> entries;
    Collect(window.menuBar()->actions(), entries);
    QList<QKeySequence> reserved = {QKeySequence(QStringLiteral("Shift+Q"))};
    for (auto key :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste,
          QKeySequence::Cut, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
          QKeySequence::MoveToPreviousPage, QKeySequence::MoveToNextPage, QKeySequence::Delete, QKeySequence::Backspace,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord})
      reserved += QKeySequence::keyBindings(key);
    std::set<QString> seen;
    for (QAction* entry : entries) {
      const QKeySequence key = entry->shortcut();
      if (key.isEmpty()) continue;
      QVERIFY2(seen.insert(key.toString()).second, qPrintable(key.toString()));
      QVERIFY2(!reserved.contains(key), qPrintable(entry->text() + " " + key.toString()));
    }
  }

  // Typed into the editor, each shortcut chooses its item, also the items of the note list's context
  // menus, whose keys act only in the mode whose list menu holds them.
  void shortcutsChooseTheirItems_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<bool>("chosen");
    const std::pair<const char*, const char*> everywhere[] = {
        {"Ctrl+R", items::kRegexTester},       {"Ctrl+U", items::kRequestTool}, {"Ctrl+T", items::kTranslateSelection},
        {"Ctrl+J", items::kFormatJson},        {"Ctrl+S", items::kSaveNote},    {"Ctrl+PgUp", items::kPreviousNote},
        {"Ctrl+PgDown", items::kNextNote},     {"Ctrl+Q", items::kQuit},        {"Ctrl+F", items::kFind},
        {"Ctrl+H", items::kReplace},           {"F3", items::kFindNext},        {"Shift+F3", items::kFindPrevious},
        {"Ctrl+Shift+F", items::kSearchNotes},
    };
    for (const auto& [keys, item] : everywhere) QTest::newRow(keys) << keys << item << false << true;
    QTest::newRow("Ctrl+N, local") << "Ctrl+N" << items::kNewNote << false << true;
    QTest::newRow("Ctrl+O, local") << "Ctrl+O" << items::kOpenFile << false << true;
    QTest::newRow("F5, cloud") << "F5" << items::kRefreshList << true << true;
    QTest::newRow("Ctrl+N, cloud") << "Ctrl+N" << items::kNewNote << true << false;
    QTest::newRow("Ctrl+O, cloud") << "Ctrl+O" << items::kOpenFile << true << false;
    QTest::newRow("F5, local") << "F5" << items::kRefreshList << false << false;
  }
  void shortcutsChooseTheirItems() {
    QFETCH(QString, keys);
    QFETCH(QString, item);
    QFETCH(bool, cloud);
    QFETCH(bool, chosen);
    auto window = StartWithNotes();
    if (cloud) window->Item(items::kCloudMode)->trigger();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy triggered(window->Item(item.toStdString()), &QAction::triggered);
    Press(*window, QKeySequence(keys, QKeySequence::PortableText));
    QCOMPARE(triggered.count(), chosen ? 1 : 0);
  }

  // Ctrl+A, Ctrl+X, Ctrl+Z, Ctrl+Y, Ctrl+C, Ctrl+V still do what they do in the editor.
  void editorKeysStillReachTheEditor() {
    auto window = StartWithNotes();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QPlainTextEdit* editor = window->editor();
    Press(*window, QKeySequence::SelectAll);
    Press(*window, QKeySequence::Cut);
    QCOMPARE(editor->toPlainText(), QString());
    Press(*window, QKeySequence::Undo);
    QCOMPARE(editor->toPlainText(), QStringLiteral("note a"));
    Press(*window, QKeySequence::Redo);
    QCOMPARE(editor->toPlainText(), QString());
    Press(*window, QKeySequence::Undo);
    Press(*window, QKeySequence::SelectAll);
    Press(*window, QKeySequence::Copy);
    editor->moveCursor(QTextCursor::End);
    Press(*window, QKeySequence::Paste);
    QCOMPARE(editor->toPlainText(), QStringLiteral("note anote a"));
  }

  void saveNoteWritesTheOpenNote() {
    auto window = StartWithNotes();
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral(" 中文"));
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a \xD6\xD0\xCE\xC4"));
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(boxes_, QStringList());
  }

  // In cloud mode the editor holds a cloud note: nothing goes into the local file, and the status bar
  // says how a cloud note is kept.
  void saveNoteInCloudModeWritesNothing() {
    auto window = StartWithNotes();
    window->Item(items::kCloudMode)->trigger();
    window->editor()->setPlainText(QStringLiteral("cloud text"));
    window->Item(items::kSaveNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a"));
    QVERIFY(window->statusPart(0)->text().contains(QStringLiteral("更新当前")));
  }

  // The neighbour rows in list order; the open note is saved before the next one opens, and the ends
  // of the list stay where they are.
  void previousAndNextWalkTheList() {
    auto window = StartWithNotes();
    QCOMPARE(ChosenRow(*window), QStringLiteral("a.txt"));
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral(" edited"));
    window->Item(items::kPreviousNote)->trigger();  // the first row: nothing before it
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a"));

    window->Item(items::kNextNote)->trigger();
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a edited"));
    QCOMPARE(window->currentNotePath(), Note("b.txt"));
    QCOMPARE(ChosenRow(*window), QStringLiteral("b.txt"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("note b"));
    window->Item(items::kNextNote)->trigger();
    window->Item(items::kNextNote)->trigger();  // the last row: nothing after it
    QCOMPARE(window->currentNotePath(), Note("c.txt"));
    window->Item(items::kPreviousNote)->trigger();
    QCOMPARE(window->currentNotePath(), Note("b.txt"));
    QCOMPARE(boxes_, QStringList());
  }

  // With no row chosen (a file opened from elsewhere), "下一篇" enters the list at the top and
  // "上一篇" at the bottom.
  void withNoRowChosenTheListIsEnteredFromItsEnds() {
    const QString outside = home_->path() + "/outside.txt";
    WriteFileForTest(outside, "outside");
    SetNoteDialogsForTesting({{}, [outside](QWidget*) { return std::optional<QString>(outside); }, {}});
    auto window = StartWithNotes();
    window->Item(items::kOpenFile)->trigger();
    QCOMPARE(window->currentNotePath(), outside);
    QCOMPARE(ChosenRow(*window), QString());
    window->Item(items::kPreviousNote)->trigger();
    QCOMPARE(window->currentNotePath(), Note("c.txt"));

    window->Item(items::kOpenFile)->trigger();
    window->Item(items::kNextNote)->trigger();
    QCOMPARE(window->currentNotePath(), Note("a.txt"));
  }

  // In cloud mode the neighbour rows are cloud notes: the editor shows the next row's text.
  void nextInCloudModeShowsTheNextCloudNote() {
    auto window = StartWithNotes();
    window->Item(items::kCloudMode)->trigger();
    for (const char* id : {"1", "2"})
      window->noteList()->addTopLevelItem(
          NewNoteRow(QString::fromLatin1(id), QStringLiteral("title"), QStringLiteral("cloud %1").arg(id)));
    window->Item(items::kNextNote)->trigger();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cloud 1"));
    window->Item(items::kNextNote)->trigger();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cloud 2"));
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a"));
  }

  // "退出" closes the window the way its close button does: the edit is saved, the window is gone.
  void quitClosesThroughTheClosingSteps() {
    auto window = StartWithNotes();
    window->editor()->moveCursor(QTextCursor::End);
    window->editor()->insertPlainText(QStringLiteral(" last"));
    window->Item(items::kQuit)->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(ReadFileForTest(Note("a.txt")), QByteArray("note a last"));
    QCOMPARE(ReadSetting(keys::kCurrentNotePath), Note("a.txt"));
  }
};

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
