#include "notes/folder_change_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>

namespace {

// The folder itself when it is there, else the nearest parent that is.
QString NearestExistingFolder(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  while (!QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return QString();
    path = parent;
  }
  return path;
}

}  // namespace

FolderChangeWatch::FolderChangeWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &FolderChangeWatch::Tell);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderChangeWatch::Noticed);
}

FolderChangeWatch::~FolderChangeWatch() = default;

void FolderChangeWatch::Watch(const QString& folder) {
  Stop();
  folder_ = folder;
  Arm();
}

void FolderChangeWatch::Stop() {
  folder_.clear();
  timer_->stop();
  burst_.invalidate();
  const QStringList watched = watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
}

void FolderChangeWatch::Arm() {
  const QString target = NearestExistingFolder(folder_);
  const QStringList watched = watcher_->directories();
  if (watched == QStringList{target}) return;
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  if (!target.isEmpty()) watcher_->addPath(target);
}

void FolderChangeWatch::Noticed(const QString& path) {
  if (!watching()) return;
  // The folder may have come (a parent was watched) or gone (it was removed): watch what is there now.
  const QString folder = QDir::cleanPath(folder_);
  if (path != folder || !QFileInfo(folder).isDir()) {
    Arm();
    // A parent's other changes (settings, backups) are no change of the folder's files.
    if (path != folder && !QFileInfo(folder).isDir()) return;
  }
  if (!burst_.isValid()) burst_.start();
  const qint64 left = kLongestWaitMs - burst_.elapsed();
  timer_->start(static_cast<int>(std::clamp<qint64>(left, 0, kQuietMs)));
}

void FolderChangeWatch::Tell() {
  burst_.invalidate();
  emit changed();
}
