#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Tells when the open note's file may have been written by someone else: written in place (an editor
// that truncates and writes, `>>` in a terminal), replaced by a rename, removed or made again. The
// folder's watch alone misses writes in place and notes opened from other folders. A burst of
// changes is told once, as FolderChangeWatch tells them: when the file has been quiet for kQuietMs,
// or kLongestWaitMs after the burst began while changes keep coming.
//
// Whether the file really changed is the listener's to find out (the note store keeps its stamp):
// this program's own saves are told too. Lives on the GUI thread.
class OpenNoteWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 150;
  static constexpr int kLongestWaitMs = 1000;

  explicit OpenNoteWatch(QObject* parent = nullptr);
  ~OpenNoteWatch() override;

  // Starts watching the file at `path` in place of the one watched before; an empty path watches
  // nothing.
  void Watch(const QString& path);
  void Stop();
  QString path() const { return path_; }

 signals:
  void changed();

 private:
  // Watches the file as it is now (a replacement is a new file) and the folder that holds it.
  void Arm();
  void Noticed();
  void Tell();

  QFileSystemWatcher* watcher_;
  QTimer* timer_;
  QElapsedTimer burst_;  // running from the first change not yet told
  QString path_;
};
