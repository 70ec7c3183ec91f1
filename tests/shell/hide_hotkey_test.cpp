#include "shell/hide_hotkey.h"
#include "shell/menu_shortcuts.h"
#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/temp_home.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

QString Portable(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::PortableText); }

}  // namespace

// What a settings file may hold under "隐藏快捷键", and the hotkey the program takes from it.
TEST(HideHotkeySettingTest, StoredTextGivesTheHotkeyOrShiftQ) {
  TempHome home;
  EXPECT_EQ(Portable(ReadHideHotkey()), "Shift+Q");  // nothing stored
  struct Case {
    const char* stored;
    const char* hotkey;
  } const cases[] = {
      {"Shift+Q", "Shift+Q"},
      {"Ctrl+Alt+H", "Ctrl+Alt+H"},
      {"  Ctrl+Alt+H  ", "Ctrl+Alt+H"},
      {"ctrl+shift+k", "Ctrl+Shift+K"},
      {"Meta+F12", "Meta+F12"},
      {"F9", "F9"},  // a function key may stand alone
      {"Ctrl+PgDown", "Ctrl+PgDown"},
      {"Ctrl+Num+5", "Ctrl+5"},  // the keypad flag is no part of a grab
      {"", "Shift+Q"},
      {"Q", "Shift+Q"},  // a letter alone would take it from all typing
      {"Return", "Shift+Q"},
      {"Ctrl+K, Ctrl+L", "Shift+Q"},  // only one key
      {"Ctrl+Shift", "Shift+Q"},
      {"Ctrl+", "Shift+Q"},
      {"Ctrl+Volume Up", "Shift+Q"},  // no key symbol to grab
      {"Ctrl+\xC3\xA9", "Shift+Q"},   // Ctrl+é: outside what can be grabbed here
      {"Shift+Q+W", "Shift+Q"},
      {"hide everything", "Shift+Q"},
      {"\xE9\x9A\x90\xE8\x97\x8F", "Shift+Q"},  // 隐藏
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteSetting(keys::kHideHotkey, QString::fromUtf8(c.stored)));
    EXPECT_EQ(Portable(ReadHideHotkey()), QString::fromUtf8(c.hotkey)) << "stored: " << c.stored;
  }
}

TEST(HideHotkeySettingTest, WrittenKeyReadsBackAsPortableText) {
  TempHome home;
  const QKeyCombination key(Qt::ControlModifier | Qt::AltModifier, Qt::Key_H);
  ASSERT_TRUE(WriteHideHotkey(key));
  EXPECT_EQ(ReadSetting(keys::kHideHotkey), "Ctrl+Alt+H");
  EXPECT_EQ(ReadHideHotkey(), key);
}

// "界面隐藏" keeps its own words (typo included) for Shift+Q and names any other key.
TEST(HideHotkeySettingTest, HintNamesTheKeyInForce) {
  EXPECT_EQ(HideHotkeyHint(DefaultHideHotkey()), QStringLiteral("请使用快捷键  Shfit + Q 查看效果"));
  EXPECT_EQ(HideHotkeyHint(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_H)),
            QStringLiteral("请使用快捷键  Ctrl+Alt+H 查看效果"));
  EXPECT_EQ(HideHotkeyHint(QKeyCombination(Qt::Key_F9)), QStringLiteral("请使用快捷键  F9 查看效果"));
  for (bool possible : {false, true})
    EXPECT_TRUE(HideHotkeyUnavailableNotice(DefaultHideHotkey(), possible).contains("kavelin --toggle"));
}

// Items deep in sub-menus and in menus the bar does not show count too; an item may have several keys.
TEST(MenuShortcutsTest, FindsTheItemUsingAKeyAnywhereInTheMenus) {
  QMenuBar bar;
  QMenu* top = bar.addMenu(QStringLiteral("功能"));
  top->addAction(QStringLiteral("复制"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  QMenu* sub = top->addMenu(QStringLiteral("切换榜单"));
  sub->addAction(QStringLiteral("新歌榜"))->setShortcuts({QKeySequence("F6"), QKeySequence("Ctrl+Alt+N")});
  QMenu* hidden = bar.addMenu(QStringLiteral("本地右键"));
  hidden->menuAction()->setVisible(false);
  hidden->addAction(QStringLiteral("新建文件"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));

  EXPECT_EQ(MenuItemWithShortcut(bar, QKeyCombination(Qt::ControlModifier, Qt::Key_C)), "复制");
  EXPECT_EQ(MenuItemWithShortcut(bar, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N)), "新歌榜");
  EXPECT_EQ(MenuItemWithShortcut(bar, QKeyCombination(Qt::ControlModifier, Qt::Key_N)), "新建文件");
  EXPECT_EQ(MenuItemWithShortcut(bar, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N)), "");
  EXPECT_EQ(MenuItemWithShortcut(bar, DefaultHideHotkey()), "");
}
