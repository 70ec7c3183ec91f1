#pragma once

#include <QKeySequence>
#include <QString>
#include <string>
#include <vector>

// The main window's menu tree, declared once: every menu, item and separator in display order, with
// its caption, object name, shortcut and tick. The window builds its menus from it (BuildMenuTree);
// the wiring finds items by object name (menu_names.h).

enum class MenuEntryKind { Menu, Item, Separator };

// Whether an item has a tick, and the tick it starts with.
enum class MenuTick { None, Unticked, Ticked };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::Item;
  std::string name;    // object name; empty for a separator
  std::string parent;  // object name of the menu it sits in; empty: the menu bar
  QString caption;     // through the translation context "Menus"; the designed Chinese is the source
  QKeySequence shortcut;
  MenuTick tick = MenuTick::None;
  // A menu the menu bar holds but does not show: it only pops up as a context menu.
  bool contextOnly = false;
};

// The table, with one "主题N" item per built-in skin. Each menu comes before its entries.
std::vector<MenuEntry> MainMenuTable();
