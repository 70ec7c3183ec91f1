#pragma once

#include <functional>
#include <string_view>

class MainWindow;
class QAction;

// Runs `handler` each time the window's menu item `name` (an object name of menu_names.h) is chosen,
// for as long as the window lives. A name the menu table does not have connects nothing and says so
// on standard error.
void OnMenuItem(MainWindow& window, std::string_view name, std::function<void()> handler);

// For the checkable items: `handler` gets the item and its tick, which has already flipped when it runs.
void OnMenuItemTicked(MainWindow& window, std::string_view name,
                      std::function<void(QAction* item, bool ticked)> handler);
