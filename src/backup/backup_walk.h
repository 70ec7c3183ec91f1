#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Files the caller wants left out on purpose: called with the folder relative to the root (with "/",
// empty for the root) and the file name, both in the file system's encoding; true leaves the file out.
using BackupLeaveOut = std::function<bool(std::string_view folder, std::string_view name)>;

// The files a backup packs, listed before anything is written so that the backup's own output (which
// may lie inside the tree, as the backup folder does in the data folder) is never packed into itself.
//
// Order: the files of a folder (sorted by name, byte-wise), then each subfolder the same way, depth
// first. Hidden files are included; symbolic links are listed as files (never followed into folders).
// A name that cannot be written in GBK, the stored form of every path, is left out with its subtree
// and counted: packing it under a lossy name would restore it to a different file. A subfolder that
// cannot be read is kept in `unreadableFolders`, so the backup can say what it could not pack.
class BackupFileList {
 public:
  // The root folder with "/" appended when it does not end in one, as the caller wrote it.
  const QString& rootFolder() const { return rootFolder_; }
  std::size_t size() const { return offsets_.size(); }
  bool empty() const { return offsets_.empty(); }
  // Path of file `index` relative to the root folder, in the file system's own encoding.
  std::string_view relativePath(std::size_t index) const;
  // Full path to open the file with, in the file system's own encoding.
  std::string nativePath(std::size_t index) const;
  // The path as a record stores it: the root text, then the relative path, in GBK.
  RuntimeText storedPath(std::size_t index) const;
  // Names left out because GBK cannot hold them (each such folder counts once).
  std::size_t leftOut() const { return leftOut_; }

  struct UnreadableFolder {
    std::string nativePath;  // full path, in the file system's own encoding
    int error = 0;           // errno of the failed open
  };
  const std::vector<UnreadableFolder>& unreadableFolders() const { return unreadableFolders_; }

 private:
  friend BackupFileList ListBackupFiles(const QString& root, const QString& masks, const BackupLeaveOut& leaveOut);

  QString rootFolder_;
  std::string rootNative_;  // root folder in the file system's encoding, with "/"
  RuntimeText rootStored_;  // root folder in GBK, with "/"
  std::string names_;       // relative paths, each followed by a zero byte
  std::vector<std::size_t> offsets_;
  std::size_t leftOut_ = 0;
  std::vector<UnreadableFolder> unreadableFolders_;
};

// Walks `root` (a folder; anything else gives an empty list). `masks` are wildcard patterns separated
// by "|" that a file name must match; "*.*" and "*" take every file. An empty root gives an empty list.
BackupFileList ListBackupFiles(const QString& root, const QString& masks = QStringLiteral("*.*"),
                               const BackupLeaveOut& leaveOut = {});
