// "快捷键设置" as the user reaches it from "扩展", offscreen: no key can be grabbed here, so a chosen
// hotkey is stored for the desktops that allow grabs. Grabbing itself is tested under Xvfb
// (tst_hotkey_change_x11).
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "program/feature_wiring.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/hotkey_window.h"
#include "shell/message_boxes.h"
#include "support/failing_file_system.h"
#include "support/temp_home.h"

#include <QAction>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Every menu item that answers to a key, from the menu bar the user sees.
QList<QAction*> ItemsWithShortcuts(const QList<QAction*>& actions) {
  QList<QAction*> found;
  for (QAction* action : actions) {
    if (!action->shortcut().isEmpty()) found << action;
    if (QMenu* menu = action->menu()) found << ItemsWithShortcuts(menu->actions());
  }
  return found;
}

}  // namespace

class HotkeyWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() {
    SetMessageBoxHandlerForTesting({});
    home_.reset();
  }

  // A key some menu item answers to would be taken from the menus by the grab: refused, whatever
  // the item; nothing is stored and the key in force stays.
  void refusesEveryMenuItemsShortcut() {
    auto window = Start();
    HotkeyWindow* tool = OpenHotkeyWindow(*window);
    const QList<QAction*> items = ItemsWithShortcuts(window->menuBar()->actions());
    QVERIFY(!items.isEmpty());
    for (QAction* item : items) {
      const QKeySequence key = item->shortcut();
      tool->keyBox()->setKeySequence(key);
      tool->applyButton()->click();
      const QString said = tool->resultLabel()->text();
      QVERIFY2(said.contains(QStringLiteral("“%1”").arg(item->text())), qPrintable(key.toString() + ": " + said));
      QCOMPARE(window->hideHotkey(), QKeyCombination(Qt::ShiftModifier, Qt::Key_Q));
      QVERIFY(!HasSetting(keys::kHideHotkey));
    }
    QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Shift+Q"));
  }

  // Keys that cannot be a hotkey at all are refused by the window before anything is tried.
  void refusesKeysThatCannotBeAHotkey_data() {
    QTest::addColumn<QString>("keys");
    QTest::newRow("nothing pressed") << QString();
    QTest::newRow("a letter alone") << QStringLiteral("H");
    QTest::newRow("two keys") << QStringLiteral("Ctrl+K, Ctrl+L");
    QTest::newRow("a key nothing can grab") << QStringLiteral("Ctrl+Volume Up");
  }
  void refusesKeysThatCannotBeAHotkey() {
    QFETCH(QString, keys);
    auto window = Start();
    HotkeyWindow* tool = OpenHotkeyWindow(*window);
    tool->keyBox()->setKeySequence(QKeySequence::fromString(keys, QKeySequence::PortableText));
    tool->applyButton()->click();
    QVERIFY(!tool->resultLabel()->text().isEmpty());
    QCOMPARE(window->hideHotkey(), QKeyCombination(Qt::ShiftModifier, Qt::Key_Q));
    QVERIFY(!HasSetting(keys::kHideHotkey));
  }

  // A good key is in force at once: stored, named by "界面隐藏" and the window; "恢复默认" goes back
  // to Shift+Q and the designed words. Offscreen the status bar names `kavelin --toggle` throughout.
  void appliedKeyIsStoredAndNamedAtOnce() {
    auto window = Start();
    auto* notice = window->findChild<QLabel*>(QStringLiteral("hotkeyNotice"));
    QVERIFY(notice && !notice->isHidden());
    QVERIFY(notice->text().contains(QStringLiteral("kavelin --toggle")));
    HotkeyWindow* tool = OpenHotkeyWindow(*window);
    QCOMPARE(tool->windowTitle(), QStringLiteral("快捷键设置"));

    tool->keyBox()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    tool->applyButton()->click();
    QCOMPARE(window->hideHotkey(), QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_H));
    QCOMPARE(ReadSetting(keys::kHideHotkey), QStringLiteral("Ctrl+Alt+H"));
    QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Ctrl+Alt+H"));
    QVERIFY(tool->resultLabel()->text().contains(QStringLiteral("kavelin --toggle")));
    QCOMPARE(HideMenuItemSays(*window), QStringLiteral("请使用快捷键  Ctrl+Alt+H 查看效果"));
    QVERIFY(!notice->isHidden());

    tool->defaultButton()->click();
    QCOMPARE(ReadSetting(keys::kHideHotkey), QStringLiteral("Shift+Q"));
    QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Shift+Q"));
    QCOMPARE(HideMenuItemSays(*window), QStringLiteral("请使用快捷键  Shfit + Q 查看效果"));
  }

  // A settings file that cannot be written keeps the old key in force, and the user is told.
  void unwritableSettingsKeepTheOldKey() {
    auto window = Start();
    HotkeyWindow* tool = OpenHotkeyWindow(*window);
    FailingFileSystem files;
    files.Fail({FileCall::Rename, EACCES, "Kavelin.ini"});
    files.Fail({FileCall::RenameAt, EACCES, "Kavelin.ini"});
    tool->keyBox()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    tool->applyButton()->click();
    QVERIFY(tool->resultLabel()->text().contains(QStringLiteral("无法写入")));
    QCOMPARE(window->hideHotkey(), QKeyCombination(Qt::ShiftModifier, Qt::Key_Q));
    QCOMPARE(tool->currentLabel()->text(), QStringLiteral("Shift+Q"));
    QCOMPARE(HideMenuItemSays(*window), QStringLiteral("请使用快捷键  Shfit + Q 查看效果"));
  }

  // At start-up the stored key is the hotkey, unless it is no hotkey or a menu item's key.
  void startUpTakesTheStoredKey_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("inForce");
    QTest::newRow("another key") << QStringLiteral("Ctrl+Alt+H") << QStringLiteral("Ctrl+Alt+H");
    QTest::newRow("garbage") << QStringLiteral("Strg+Q+Q") << QStringLiteral("Shift+Q");
    QTest::newRow("a menu item's key") << QStringLiteral("Ctrl+S") << QStringLiteral("Shift+Q");
  }
  void startUpTakesTheStoredKey() {
    QFETCH(QString, stored);
    QFETCH(QString, inForce);
    QVERIFY(WriteSetting(keys::kHideHotkey, stored));
    auto window = Start();
    QCOMPARE(QKeySequence(window->hideHotkey()).toString(), inForce);
    QCOMPARE(ReadSetting(keys::kHideHotkey), stored);  // the user's text is not rewritten
  }

 private:
  std::unique_ptr<MainWindow> Start() {
    auto window = std::make_unique<MainWindow>();
    WireAllFeatures(*window);
    window->RunStartup();
    window->show();
    return window;
  }

  HotkeyWindow* OpenHotkeyWindow(MainWindow& window) {
    QAction* item = window.Item(items::kHotkeySettings);
    if (!item || window.Menu(menus::kExtras)->actions().last() != item) return nullptr;
    item->trigger();
    auto* tool = window.findChild<HotkeyWindow*>();
    if (tool && !tool->isVisible()) return nullptr;
    return tool;
  }

  QString HideMenuItemSays(MainWindow& window) {
    QString said;
    SetMessageBoxHandlerForTesting([&said](const MessageBoxRequest& request) {
      said = request.text;
      return kReminderOk;
    });
    window.Item(items::kHideWindow)->trigger();
    SetMessageBoxHandlerForTesting({});
    return said;
  }

  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(HotkeyWindowTest)
#include "tst_hotkey_window.moc"
