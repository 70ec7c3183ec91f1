#pragma once

#include "notes/menu_table.h"

#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The menus and items made from a menu table, by object name.
struct MenuTree {
  std::map<std::string, QMenu*, std::less<>> menus;
  std::map<std::string, QAction*, std::less<>> items;
};

// Adds the table's menus, items and separators to `bar` in table order. A context-only menu is in the
// bar, hidden. Item shortcuts act while `window` is active, also those of the context-only menus.
MenuTree BuildMenuTree(QMenuBar* bar, QWidget* window, const std::vector<MenuEntry>& table);
