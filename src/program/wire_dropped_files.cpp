#include "appearance/dropped_appearance_file.h"
#include "backup/dropped_file.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"
#include "objects/file_drop_target.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace {

constexpr int kDropNoticeMs = 10000;

// The editor's drop target lives as long as the window.
class EditorDropTarget : public QObject {
 public:
  explicit EditorDropTarget(QObject* owner) : QObject(owner) {}
  FileDropTarget target;
};

// Each path of a drop, in order: a picture or "color.ini" changes the look, a backup is restored,
// anything else is left alone. A data restore restarts the program, so once one has begun the rest
// of the drop is ignored, pictures included.
void RouteDroppedFile(MainWindow* main, const QString& path) {
  if (DroppedDataRestorePending()) return;
  QWidget* background = main->backgroundWindow();
  const DroppedAppearance result = InstallDroppedAppearanceFile(path, background);
  if (result == DroppedAppearance::NotAppearance) {
    HandleDroppedBackup(path, main);
    return;
  }
  const QString notice = DroppedAppearanceNotice(result, path, background && background->isVisible());
  if (!notice.isEmpty()) main->statusBar()->showMessage(notice, kDropNoticeMs);
}

}  // namespace

void WireDroppedFiles(MainWindow& window) {
  MainWindow* main = &window;
  window.hooks().bindEditorDropTarget = [main](QPlainTextEdit* editor) {
    auto* holder = new EditorDropTarget(main);
    holder->target.Register(editor, [main](const QString& path) { RouteDroppedFile(main, path); });
  };
}
