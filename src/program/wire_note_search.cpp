/*
 * Wires the note-search menu item to one search window over the local notes folder. The window
 * sits in a shared QPointer that the handler captures, so the same slot is kept between clicks and
 * reads null once the window is destroyed. The factory passed to ShowToolWindow builds and sets up
 * a new window, and each click ends by focusing its search box.
 */
#include "program/feature_wiring.h"

#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_search_window.h"
#include "settings/folders.h"
#include "shell/tool_window.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <memory>
#include <QCoreApplication>

void WireNoteSearch(MainWindow& window) {
  auto searchWindow = std::make_shared<QPointer<NoteSearchWindow>>();
  QObject::connect(window.Item(items::kSearchNotes), &QAction::triggered, &window, [&window, searchWindow] {
    NoteSearchWindow* shown = ShowToolWindow(*searchWindow, [&window] {
      auto* search = new NoteSearchWindow(LocalNotesFolder(), &window);
      search->setObjectName(QStringLiteral("noteSearchWindow"));
      if (window.hooks().applyTransparency) window.hooks().applyTransparency(search);
      QObject::connect(search, &NoteSearchWindow::resultChosen, &window,
                       [&window, search](const QString& path, int line, int column) {
                         // A hit that opens at its line and column brings the main window forward
                         // and ends here.
                         if (window.OpenLocalNoteAt(path, line, column)) {
                           window.activateWindow();
                           return;
                         }
                         // A failed save has told the user already; the search window says the rest.
                         search->statusLabel()->setText(QCoreApplication::translate("NoteSearch", "未能打开笔记"));
                       });
      return search;
    });
    shown->FocusSearchBox();
  });
}
