#include "objects/file_drop_target.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Full local paths of the items a drag carries, in the drag's order.
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths.append(url.toLocalFile());
  return paths;
}

// The widget that receives the drag events: a scroll area (an editor, a list) gets them on its
// viewport.
QWidget* DropReceiver(QWidget* window) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) return area->viewport();
  return window;
}

}  // namespace

// Watches the receiving widget's drag events and takes the ones that carry local files.
class FileDropTarget::Filter : public QObject {
 public:
  explicit Filter(FileDropTarget* target) : target_(target) {}

  bool busy = false;  // a drop is being handed out

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalPaths(drag->mimeData()).isEmpty()) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(drop->mimeData());
        if (paths.isEmpty()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The procedure may unregister this target or close its widget; work on copies.
        DropProcedure procedure = target_->procedure_;
        busy = true;
        for (const QString& path : paths)
          if (procedure) procedure(path);
        busy = false;
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  FileDropTarget* target_;
};

FileDropTarget::FileDropTarget() = default;

FileDropTarget::~FileDropTarget() { Unregister(); }

bool FileDropTarget::Register(QWidget* window, DropProcedure procedure) {
  if (!window || !procedure) return false;
  Unregister();
  window_ = window;
  procedure_ = std::move(procedure);
  filter_ = std::make_unique<Filter>(this);
  previousAcceptDrops_ = window->acceptDrops();
  window->setAcceptDrops(true);
  QWidget* receiver = DropReceiver(window);
  if (receiver != window) {
    previousViewportAcceptDrops_ = receiver->acceptDrops();
    receiver->setAcceptDrops(true);
  }
  receiver->installEventFilter(filter_.get());
  return true;
}

void FileDropTarget::Unregister() {
  if (QWidget* window = window_.data()) {
    QWidget* receiver = DropReceiver(window);
    receiver->removeEventFilter(filter_.get());
    if (receiver != window) receiver->setAcceptDrops(previousViewportAcceptDrops_);
    window->setAcceptDrops(previousAcceptDrops_);
  }
  window_.clear();
  // The filter may be handing out the drop that called this; then it goes once that is done.
  if (filter_ && filter_->busy)
    filter_.release()->deleteLater();
  else
    filter_.reset();
  procedure_ = nullptr;
}
