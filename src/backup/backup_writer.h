#pragma once

#include "backup/backup_walk.h"
#include "http/text/runtime_text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

// Receives the enciphered backup in pieces, in order, on a thread of the writer's own; returns false
// to stop the backup.
using BackupOutput = std::function<bool(const char* data, std::size_t size)>;

// Packs the listed files into records and hands the enciphered stream to `output` in pieces, reading
// every file in chunks so memory stays small whatever the sizes. Reading, enciphering and `output`
// run at the same time on three threads; the call returns when `output` has had everything. A file that cannot be opened (gone
// since the listing, no permission, not a regular file) is packed with empty content. `key` empty
// means the backup key. False when `output` refused a piece or `cancel` was set.
bool WriteBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                       const std::atomic<bool>* cancel = nullptr);

// The whole backup file image of `root` in memory: for small trees and tests. Callers that write a
// file use MakeFolderBackup / MakeDataBackup, which stream.
RuntimeBytes BuildBackup(const QString& root, const QString& masks = QStringLiteral("*.*"),
                         std::string_view key = {});

// The time a finished backup is named after (normally FetchNetworkTime).
using BackupClock = std::function<QDateTime()>;

struct BackupOutcome {
  QStringList written;          // full paths of the backup files written, in order
  std::size_t files = 0;        // records packed
  std::size_t leftOut = 0;      // names GBK cannot hold, left out
};

// Packs `root` once and writes the same bytes to each of `destinationFolders` + time text +
// `extension`. Each destination is written atomically; one that cannot be written is skipped and the
// others are still written. The tree is listed before any output exists. `ownerOnly` keeps the files
// readable by their owner alone.
BackupOutcome MakeBackup(const QString& root, const QStringList& destinationFolders, const QString& extension,
                         const BackupClock& clock, bool ownerOnly = false,
                         const std::atomic<bool>* cancel = nullptr);

// The whole program data folder into the backup folder and onto the desktop, as ".ybf". The data
// folder holds the settings with the mail session, so these files are readable by their owner only.
BackupOutcome MakeDataBackup(const BackupClock& clock, const std::atomic<bool>* cancel = nullptr);
// A dropped folder onto the desktop, as ".ybfs". A plain file or a missing folder gives an empty backup.
BackupOutcome MakeFolderBackup(const QString& folder, const BackupClock& clock,
                               const std::atomic<bool>* cancel = nullptr);
