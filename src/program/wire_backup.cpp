#include "backup/backup_window.h"
#include "backup/dropped_file.h"
#include "program/feature_wiring.h"
#include "notes/main_window.h"

#include <QAction>
#include <QObject>

namespace {

void OnTriggered(QAction* item, QObject* context, std::function<void()> handler) {
  if (item) QObject::connect(item, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
}

}  // namespace

// "扩展" → "备份数据", "备份其他", "恢复数据".
void WireBackup(MainWindow& window) {
  MainWindow* main = &window;
  OnTriggered(window.MenuItem(QStringLiteral("备份数据")), main, [main] { StartDataBackup(main); });
  OnTriggered(window.MenuItem(QStringLiteral("备份其他")), main, [main] {
    OpenBackupWindow(main, [main](QWidget* created) {
      if (main->hooks().applyTransparency) main->hooks().applyTransparency(created);
    });
  });
  OnTriggered(window.MenuItem(QStringLiteral("恢复数据")), main, [] { OpenBackupFolder(); });
}
