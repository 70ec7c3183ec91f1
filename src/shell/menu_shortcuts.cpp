/*
 * Searches a menu bar's actions depth first, in menu order, and returns the caption of the first
 * action whose shortcuts include the key.
 */
#include "shell/menu_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QString FindIn(const QList<QAction*>& actions, const QKeySequence& wanted) {
  for (const QAction* action : actions) {
    if (action->shortcuts().contains(wanted)) return action->text();
    // An item's own shortcut is checked before its sub-menu.
    if (const QMenu* menu = action->menu()) {
      const QString found = FindIn(menu->actions(), wanted);
      if (!found.isEmpty()) return found;
    }
  }
  return {};
}

}  // namespace

QString MenuItemWithShortcut(const QMenuBar& bar, QKeyCombination key) {
  return FindIn(bar.actions(), QKeySequence(key));
}
