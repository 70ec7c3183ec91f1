#include "backup/backup_window.h"
#include "backup/dropped_file.h"
#include "notes/feature_wiring.h"
#include "notes/main_window.h"
#include "objects/file_drop_target.h"

#include <QAction>
#include <QObject>
#include <QPlainTextEdit>

namespace {

// Keeps a drop target alive as long as the window that owns it.
class EditorDropTargetHolder : public QObject {
 public:
  explicit EditorDropTargetHolder(QObject* owner) : QObject(owner) {}
  FileDropTarget target;
};

// Files dropped on the editor: through the window's dropped-file hook where the window has one;
// otherwise the editor's drop target is bound here, straight to the handler.
template <typename Hooks>
void RouteDroppedFiles(Hooks& hooks, MainWindow* main, std::function<void(const QString&)> handler) {
  if constexpr (requires { hooks.handleDroppedFile = handler; }) {
    (void)main;
    hooks.handleDroppedFile = std::move(handler);
  } else {
    hooks.bindEditorDropTarget = [main, handler = std::move(handler)](QPlainTextEdit* editor) {
      auto* holder = new EditorDropTargetHolder(main);
      holder->target.Register(editor, handler);
    };
  }
}

void OnTriggered(QAction* item, QObject* context, std::function<void()> handler) {
  if (item) QObject::connect(item, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
}

}  // namespace

void WireBackup(MainWindow& window) {
  MainWindow* main = &window;
  OnTriggered(window.MenuItem(QStringLiteral("备份数据")), main, [] { StartDataBackup(); });
  OnTriggered(window.MenuItem(QStringLiteral("备份其他")), main, [main] { OpenBackupWindow(main); });
  OnTriggered(window.MenuItem(QStringLiteral("恢复数据")), main, [] { OpenBackupFolder(); });
  RouteDroppedFiles(window.hooks(), main, [main](const QString& path) {
    HandleDroppedFile(path, DroppedFileContext{main, main->backgroundWindow()});
  });
}
