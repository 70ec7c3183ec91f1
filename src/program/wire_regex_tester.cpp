/*
 * Connects one regex tester, built at wiring time over the window's results list, to a tool window
 * opened from the menu. The tester runs searches and fills the list; the tool window, kept in a
 * shared QPointer between clicks, only supplies pattern and options. Each start reads the editor
 * text at that moment, and closing the tool hides the results.
 */
#include "program/feature_wiring.h"

#include "extras/regex_tester.h"
#include "extras/regex_tester_window.h"
#include "notes/clipboard.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "shell/tool_window.h"

#include <QAction>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>

void WireRegexTester(MainWindow& window) {
  auto* tester = new RegexTester(window.resultsList(), &window);
  tester->setObjectName(QStringLiteral("regexTester"));
  tester->SetPlacement([&window](QTreeView* list) {
    const QWidget* area = list->parentWidget();
    // PlaceResults works in window coordinates; subtracting the area's y gives the parent's
    // coordinates, e.g. a top of 60 with the area at y 25 gives 35.
    const ResultsPlacement p = PlaceResults(window.width(), window.height(), window.noteList()->width());
    // The list lives in the central area, which starts below the menu bar.
    list->setGeometry(p.left, p.top - area->y(), p.width, p.height);
  });
  auto toolWindow = std::make_shared<QPointer<RegexTesterWindow>>();

  QObject::connect(window.Item(items::kRegexTester), &QAction::triggered, &window, [&window, tester, toolWindow] {
    ShowToolWindow(*toolWindow, [&window, tester] {
      auto* tool = new RegexTesterWindow(&window);
      if (window.hooks().applyTransparency) window.hooks().applyTransparency(tool);
      QObject::connect(tool, &RegexTesterWindow::startRequested, tester, [&window, tester, tool] {
        tester->StartSearch(tool->Pattern(), window.EditorText(), tool->Options());
      });
      QObject::connect(tool, &RegexTesterWindow::closed, tester, &RegexTester::HideResults);
      return tool;
    });
  });
  // With the tester as context, both copy items stop working once the tester is destroyed.
  QObject::connect(window.Item(items::kCopyResultRow), &QAction::triggered, tester,
                   [tester] { SetClipboardText(tester->SelectedRowText()); });
  QObject::connect(window.Item(items::kCopyAllResults), &QAction::triggered, tester,
                   [tester] { SetClipboardText(tester->AllRowsText()); });
}
