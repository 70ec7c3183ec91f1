#include "program/menu_wiring.h"

#include "notes/main_window.h"

#include <QAction>

void OnMenuItem(MainWindow& window, const QString& caption, std::function<void()> handler) {
  if (QAction* item = window.MenuItem(caption))
    QObject::connect(item, &QAction::triggered, &window, [handler = std::move(handler)] { handler(); });
}

void OnMenuItemTicked(MainWindow& window, const QString& caption,
                      std::function<void(QAction* item, bool ticked)> handler) {
  if (QAction* item = window.MenuItem(caption))
    QObject::connect(item, &QAction::triggered, &window,
                     [item, handler = std::move(handler)](bool ticked) { handler(item, ticked); });
}
