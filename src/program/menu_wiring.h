#pragma once

#include <QString>
#include <functional>

class MainWindow;
class QAction;

// Runs `handler` each time the window's menu item `caption` is chosen, for as long as the window
// lives. A caption the menu does not have connects nothing.
void OnMenuItem(MainWindow& window, const QString& caption, std::function<void()> handler);

// For the checkable items: `handler` gets the item and its tick, which has already flipped when it runs.
void OnMenuItemTicked(MainWindow& window, const QString& caption,
                      std::function<void(QAction* item, bool ticked)> handler);
