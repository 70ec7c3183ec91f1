#pragma once

#include "platform/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// Whole-file access through the file-system seam (platform/file_system.h).

// Every write is atomic: a temporary file in the same folder is written, flushed and fsynced, then
// renamed over the target, so a crash never leaves half a file behind; on failure the target keeps its
// old bytes and no temporary stays. A file that is replaced keeps its permissions; `ownerOnly` makes
// the file readable and writable by its owner alone (files that hold secrets). A link is followed:
// the file it points to is replaced. False on failure.
[[nodiscard]] bool WriteFileAtomic(const QString& path, std::string_view bytes, bool ownerOnly = false);

// The same write, telling the errno of the step that failed (0: written; ENOSPC, EACCES, ...) and the
// stamp of the file written.
struct WriteResult {
  int error = 0;
  FileStamp stamp;
  bool ok() const { return error == 0; }
};
[[nodiscard]] WriteResult WriteFileAtomicWithResult(const QString& path, std::string_view bytes,
                                                    bool ownerOnly = false);

// Makes a new file `path` holding `bytes`, written as atomically as above, but never replaces
// anything: error EEXIST when a file (or a link, or a folder) stands at `path`, even one that appeared
// while the bytes were being written, and the file there keeps its bytes. For names another process
// may take at the same moment (a new note made from a terminal while the window makes one).
[[nodiscard]] WriteResult CreateFileAtomic(const QString& path, std::string_view bytes);

// nullopt when the file cannot be opened or is not a file; an empty file gives an empty buffer.
// `stamp`, when given, receives the stamp of the bytes read; `error` the errno of a failure.
std::optional<QByteArray> ReadWholeFile(const QString& path, FileStamp* stamp = nullptr, int* error = nullptr);

// The stamp of the file now; nullopt when there is no file (ENOENT, or a folder stands there).
std::optional<FileStamp> StampOfFile(const QString& path);

// Why a file could not be written or read, in the program's words: "磁盘空间不足" for ENOSPC,
// "没有写入权限" for EACCES, and so on; the system's own text for a rare error.
QString FileErrorReason(int error);
