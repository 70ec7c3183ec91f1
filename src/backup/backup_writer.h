#pragma once

#include "backup/backup_walk.h"
#include "text/runtime_text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Receives the enciphered backup in pieces, in order, on a thread of the writer's own; returns false
// to stop the backup.
using BackupOutput = std::function<bool(const char* data, std::size_t size)>;

// How far a backup (or a restore, which reports the same way) has come.
struct BackupProgress {
  std::size_t filesDone = 0;
  std::size_t filesTotal = 0;
  std::uint64_t bytesDone = 0;  // file contents read so far
};
// Called on the packing thread after every file and every few megabytes of a large one; it must be
// quick and must not touch widgets (store the numbers, let the window fetch them).
using BackupProgressCallback = std::function<void(const BackupProgress& progress)>;

// A path the backup could not pack, and why. Such a file is never packed (not even empty).
struct BackupProblem {
  enum class Kind {
    CannotOpen,      // errno from opening it: no permission, a symbolic-link loop, a socket, gone
    NotRegularFile,  // a pipe, a device
    LinkToFolder,    // a symbolic link to a folder: links are never followed into folders
    ReadFailed,      // errno from reading it: its content is cut where the error came
    FolderUnreadable,
  };
  QString path;
  Kind kind = Kind::CannotOpen;
  int error = 0;
};

struct BackupStreamControl {
  const std::atomic<bool>* cancel = nullptr;
  BackupProgressCallback progress;
};

struct BackupStreamResult {
  bool complete = false;  // false when `output` refused a piece or the backup was cancelled
  std::size_t packed = 0;
  std::vector<BackupProblem> problems;  // unreadable files and folders, in walk order
};

// Packs the listed files into records and hands the enciphered stream to `output` in pieces, reading
// every file in chunks so memory stays small whatever the sizes. Reading, enciphering and `output`
// run at the same time on three threads; the call returns when `output` has had everything. A file
// that cannot be opened as a regular file is left out and reported. `key` empty means the backup key.
BackupStreamResult PackBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                                    const BackupStreamControl& control = {});
// The same, for callers that only need to know whether the whole stream was handed on.
bool WriteBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                       const std::atomic<bool>* cancel = nullptr);

// The whole backup file image of `root` in memory: for small trees and tests. Callers that write a
// file use MakeFolderBackup / MakeDataBackup, which stream.
RuntimeBytes BuildBackup(const QString& root, const QString& masks = QStringLiteral("*.*"), std::string_view key = {});

// The time a finished backup is named after (normally FetchNetworkTime).
using BackupClock = std::function<QDateTime()>;

// A destination folder the finished backup could not be put into, and why.
struct BackupWriteFailure {
  enum class Step { Create, Write, Flush, Name };
  QString folder;
  Step step = Step::Write;
  int error = 0;  // errno
};

struct BackupOutcome {
  QStringList written;                       // full paths of the backup files written, in order
  std::uint64_t size = 0;                    // bytes of each backup file written
  std::size_t files = 0;                     // records packed
  std::size_t leftOut = 0;                   // names GBK cannot hold, left out
  std::vector<BackupProblem> unreadable;     // files and folders that could not be packed
  std::vector<BackupWriteFailure> failures;  // destinations that got no backup
  bool cancelled = false;
};

// What a backup packs and where it goes.
struct BackupRequest {
  QString root;
  QStringList destinations;
  QString extension;
  bool ownerOnly = true;    // the files are readable by their owner alone
  BackupLeaveOut leaveOut;  // files left out on purpose
};

// Packs `request.root` once and writes the same bytes to each destination folder + time text +
// extension, adding " (2)", " (3)", ... before the extension when that name is taken in any
// destination, so an existing backup is never replaced and all copies share one name. Each
// destination is written atomically; one that cannot be written is reported and the others are still
// written. The tree is listed before any output exists; stale temporaries of dead processes in the
// destinations are removed first.
BackupOutcome MakeBackup(const BackupRequest& request, const BackupClock& clock,
                         const BackupStreamControl& control = {});

// The whole program data folder into the backup folder and onto the desktop, as ".ybf", leaving out
// the backup folder's own ".ybf" files (packing them would double every backup). The data folder
// holds the settings with the mail session, so these files are readable by their owner only.
BackupOutcome MakeDataBackup(const BackupClock& clock, const BackupStreamControl& control = {});
// A dropped folder onto the desktop, as ".ybfs", readable by its owner only. A plain file or a
// missing folder gives an empty backup.
BackupOutcome MakeFolderBackup(const QString& folder, const BackupClock& clock,
                               const BackupStreamControl& control = {});
