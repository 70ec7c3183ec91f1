#include "notes/open_note_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>

OpenNoteWatch::OpenNoteWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &OpenNoteWatch::Tell);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &OpenNoteWatch::Noticed);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &OpenNoteWatch::Noticed);
}

OpenNoteWatch::~OpenNoteWatch() = default;

void OpenNoteWatch::Watch(const QString& path) {
  Stop();
  path_ = path;
  Arm();
}

void OpenNoteWatch::Stop() {
  path_.clear();
  timer_->stop();
  burst_.invalidate();
  const QStringList watched = watcher_->files() + watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
}

void OpenNoteWatch::Arm() {
  if (path_.isEmpty()) return;
  // A file watch follows the file, not its name: once another program replaced the note by a rename,
  // the old watch sees nothing more. Watching the name again takes the file that carries it now.
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  const QFileInfo file(path_);
  if (file.isFile()) watcher_->addPath(path_);
  // The folder tells when the note comes back after it was removed or moved away for a while.
  const QString folder = file.absolutePath();
  if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir()) watcher_->addPath(folder);
}

void OpenNoteWatch::Noticed() {
  if (path_.isEmpty()) return;
  Arm();
  if (!burst_.isValid()) burst_.start();
  const qint64 left = kLongestWaitMs - burst_.elapsed();
  timer_->start(static_cast<int>(std::clamp<qint64>(left, 0, kQuietMs)));
}

void OpenNoteWatch::Tell() {
  burst_.invalidate();
  emit changed();
}
