/*
 * The 网址载入 item opens a single request tool window, or raises it if it is open already; the tool's
 * answer becomes the main editor's text.
 */
#include "notes/feature_wiring.h"

#include "extras/request_tool_window.h"
#include "notes/main_window.h"

#include <QAction>
#include <QPointer>

void WireRequestTool(MainWindow& window) {
  // Shared by the lambda's copies; it turns null once the tool window is destroyed, and the next
  // trigger then makes a new one.
  auto toolWindow = std::make_shared<QPointer<RequestToolWindow>>();
  QObject::connect(window.MenuItem(QStringLiteral("网址载入")), &QAction::triggered, &window, [&window, toolWindow] {
    if (*toolWindow) {
      (*toolWindow)->raise();
      (*toolWindow)->activateWindow();
      return;
    }
    QPointer<MainWindow> main(&window);
    auto* tool = new RequestToolWindow(&window, [main](const QString& answer) {
      if (main) main->SetEditorText(answer);
    });
    tool->setObjectName(QStringLiteral("requestToolWindow"));
    *toolWindow = tool;
    if (window.hooks().applyTransparency) window.hooks().applyTransparency(tool);
    tool->show();
  });
}
