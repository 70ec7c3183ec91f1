/*
 * Opens the hotkey settings window from its menu item and changes the hide hotkey through
 * ChangeHideHotkey. That function checks the menu shortcuts, grabs the new key and stores it, then
 * returns whether the key changed along with a message. When the grab or the write fails, the old
 * key is grabbed again. A shared QPointer keeps the tool window, so one window is reused.
 */
#include "program/feature_wiring.h"

#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "program/menu_wiring.h"
#include "shell/hide_hotkey.h"
#include "shell/hotkey_window.h"
#include "shell/menu_shortcuts.h"
#include "shell/tool_window.h"

#include <QMenuBar>
#include <QPointer>
#include <QCoreApplication>

namespace {

// Grabs `key` in place of the hide hotkey and stores it; on any failure the old key stays in force.
HotkeyChange ChangeHideHotkey(MainWindow& window, QKeyCombination key) {
  const QString text = HideHotkeyText(key);
  // A grabbed key never reaches the program's own menus.
  const QString item = MenuItemWithShortcut(*window.menuBar(), key);
  if (!item.isEmpty())
    return {false, QCoreApplication::translate("Hotkey", "%1 是菜单项“%2”的快捷键，请换一个。").arg(text, item)};

  const QKeyCombination old = window.hideHotkey();
  const HotkeyGrab grab = window.GrabHideHotkey(key);
  // Taken means another program already holds the key, so the old key is grabbed again before
  // reporting.
  if (grab == HotkeyGrab::Taken) {
    window.GrabHideHotkey(old);
    return {false, QCoreApplication::translate("Hotkey", "%1 已被其他程序占用，未更换；隐藏快捷键仍是 %2。")
                       .arg(text, HideHotkeyText(old))};
  }
  // A failed write also grabs the old key again, so the key in force stays the one that is stored.
  if (!WriteHideHotkey(key)) {
    window.GrabHideHotkey(old);
    return {false, QCoreApplication::translate("Hotkey", "设置文件无法写入，未更换；隐藏快捷键仍是 %1。")
                       .arg(HideHotkeyText(old))};
  }
  // NotPossible still counts as a change: the key is stored even though no grab took effect on
  // this desktop.
  if (grab == HotkeyGrab::NotPossible)
    return {true, QCoreApplication::translate("Hotkey",
                                              "已保存 %1。此桌面不支持全局快捷键，它在支持的桌面（X11）上生效；"
                                              "在这里请把桌面的一个按键绑定到 kavelin --toggle。")
                      .arg(text)};
  return {true, QCoreApplication::translate("Hotkey", "隐藏快捷键已更换为 %1，立即生效。").arg(text)};
}

}  // namespace

void WireHideHotkey(MainWindow& window) {
  auto hotkeyWindow = std::make_shared<QPointer<HotkeyWindow>>();
  OnMenuItem(window, items::kHotkeySettings, [&window, hotkeyWindow] {
    ShowToolWindow(*hotkeyWindow, [&window] {
      auto* tool = new HotkeyWindow(
          window.hideHotkey(), [&window](QKeyCombination key) { return ChangeHideHotkey(window, key); }, &window);
      if (window.hooks().applyTransparency) window.hooks().applyTransparency(tool);
      return tool;
    });
  });
}
