#pragma once

#include <QKeyCombination>
#include <QString>

class QMenuBar;

// The caption of the menu item whose keyboard shortcut is `key`, looked for in every menu of `bar`
// (sub-menus and the hidden context menus kept there included); empty when no item uses it.
QString MenuItemWithShortcut(const QMenuBar& bar, QKeyCombination key);
