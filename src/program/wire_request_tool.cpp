/*
 * Opens the web request tool from its menu item, keeping one tool window in a shared QPointer
 * between clicks. The tool hands each answer to a callback that either replaces the editor text or
 * shows the problem in part 1 of the status bar.
 */
#include "program/feature_wiring.h"

#include "extras/request_tool_window.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "shell/tool_window.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QCoreApplication>

void WireRequestTool(MainWindow& window) {
  auto toolWindow = std::make_shared<QPointer<RequestToolWindow>>();
  QObject::connect(window.Item(items::kRequestTool), &QAction::triggered, &window, [&window, toolWindow] {
    ShowToolWindow(*toolWindow, [&window] {
      QPointer<MainWindow> main(&window);
      // The answer replaces the note as one undoable edit; no answer leaves the note as it was.
      auto* tool = new RequestToolWindow(&window, [main](const RequestToolAnswer& answer) {
        // A null guarded pointer means the main window is gone, and the answer is dropped.
        if (!main) return;
        if (answer.problem.isEmpty())
          main->SetEditorText(answer.text);
        else
          main->statusPart(1)->setText(answer.problem + QCoreApplication::translate("RequestTool", "，编辑框未改动"));
      });
      tool->setObjectName(QStringLiteral("requestToolWindow"));
      if (window.hooks().applyTransparency) window.hooks().applyTransparency(tool);
      return tool;
    });
  });
}
