#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Tells when files may have appeared in, vanished from or been renamed in one folder, whoever did
// it (this program, a command in a terminal, a restore). A burst of changes is told once: `changed`
// comes when the folder has been quiet for kQuietMs, or kLongestWaitMs after the burst began while
// changes keep coming, so a restore writing thousands of files is told a handful of times, not
// thousands. A folder that does not exist yet (or was removed) is waited for through its nearest
// existing parent, and watched again once it is there.
//
// Lives on the GUI thread; the notifications come through its event loop.
class FolderChangeWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 150;
  static constexpr int kLongestWaitMs = 1000;

  explicit FolderChangeWatch(QObject* parent = nullptr);
  ~FolderChangeWatch() override;

  // Starts watching `folder` (ending in "/"), in place of any folder watched before.
  void Watch(const QString& folder);
  // Watches nothing; a burst not yet told is dropped.
  void Stop();
  bool watching() const { return !folder_.isEmpty(); }

 signals:
  void changed();

 private:
  // Watches the folder, or its nearest existing parent while it is not there.
  void Arm();
  void Noticed(const QString& path);
  void Tell();

  QFileSystemWatcher* watcher_;
  QTimer* timer_;
  QElapsedTimer burst_;  // running from the first change not yet told
  QString folder_;
};
