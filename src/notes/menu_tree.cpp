/*
 * Builds Qt menus and actions from a menu table in one pass. Every menu and item it creates is
 * kept in a MenuTree by object name, so later rows and the wiring can find them.
 */
#include "notes/menu_tree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtGlobal>

namespace {

QAction* AddItem(QMenu* menu, QWidget* window, const MenuEntry& entry) {
  QAction* item = menu->addAction(entry.caption);
  item->setObjectName(QString::fromStdString(entry.name));
  item->setCheckable(entry.tick != MenuTick::None);
  item->setChecked(entry.tick == MenuTick::Ticked);
  if (!entry.shortcut.isEmpty()) {
    item->setShortcut(entry.shortcut);
    // A hidden menu's items take no keys through the menu bar; through the window they do.
    window->addAction(item);
  }
  return item;
}

}  // namespace

MenuTree BuildMenuTree(QMenuBar* bar, QWidget* window, const std::vector<MenuEntry>& table) {
  MenuTree tree;
  for (const MenuEntry& entry : table) {
    QMenu* parent = nullptr;
    // Parents are looked up only among menus already made, so the table must list a menu before
    // its entries. An entry that comes too early is warned about and skipped.
    if (!entry.parent.empty()) {
      auto found = tree.menus.find(entry.parent);
      if (found == tree.menus.end()) {
        qWarning("menu table: \"%s\" comes before its menu \"%s\"", entry.name.c_str(), entry.parent.c_str());
        continue;
      }
      parent = found->second;
    }
    switch (entry.kind) {
      case MenuEntryKind::Menu: {
        QMenu* menu = parent ? parent->addMenu(entry.caption) : bar->addMenu(entry.caption);
        menu->setObjectName(QString::fromStdString(entry.name));
        menu->menuAction()->setVisible(!entry.contextOnly);
        // A duplicate name replaces the earlier map entry, though both menus stay in the bar.
        tree.menus[entry.name] = menu;
        break;
      }
      // Items and separators with no parent are dropped, so only menus can sit directly on the
      // bar.
      case MenuEntryKind::Item:
        if (parent) tree.items[entry.name] = AddItem(parent, window, entry);
        break;
      case MenuEntryKind::Separator:
        if (parent) parent->addSeparator();
        break;
    }
  }
  return tree;
}
