/*
 * Connects the window's named menu items to handlers, looking each item up through FindItem, which
 * warns when the name is missing. Each connection has the window as its context, so it ends with
 * the window.
 */
#include "program/menu_wiring.h"

#include "notes/main_window.h"

#include <QAction>
#include <QtGlobal>

namespace {

QAction* FindItem(MainWindow& window, std::string_view name) {
  QAction* item = window.Item(name);
  // A wire function naming an item the table lacks is a slip that would otherwise go unseen.
  if (!item) qWarning("no menu item named \"%.*s\"", static_cast<int>(name.size()), name.data());
  return item;
}

}  // namespace

void OnMenuItem(MainWindow& window, std::string_view name, std::function<void()> handler) {
  if (QAction* item = FindItem(window, name))
    QObject::connect(item, &QAction::triggered, &window, [handler = std::move(handler)] { handler(); });
}

void OnMenuItemTicked(MainWindow& window, std::string_view name,
                      std::function<void(QAction* item, bool ticked)> handler) {
  // The item is captured by pointer and handed back to the handler together with the checked value
  // that triggered gives.
  if (QAction* item = FindItem(window, name))
    QObject::connect(item, &QAction::triggered, &window,
                     [item, handler = std::move(handler)](bool ticked) { handler(item, ticked); });
}
