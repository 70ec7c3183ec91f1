#pragma once

#include "http/text/runtime_text.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The files a backup packs, listed before anything is written so that the backup's own output (which
// may lie inside the tree, as the backup folder does in the data folder) is never packed into itself.
//
// Order: the files of a folder (sorted by name, byte-wise), then each subfolder the same way, depth
// first. Hidden files are included; symbolic links are listed as files (never followed into folders).
// A name that cannot be written in GBK, the stored form of every path, is left out with its subtree
// and counted: packing it under a lossy name would restore it to a different file.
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

 private:
  friend BackupFileList ListBackupFiles(const QString& root, const QString& masks);

  QString rootFolder_;
  std::string rootNative_;  // root folder in the file system's encoding, with "/"
  RuntimeText rootStored_;  // root folder in GBK, with "/"
  std::string names_;       // relative paths, each followed by a zero byte
  std::vector<std::size_t> offsets_;
  std::size_t leftOut_ = 0;
};

// Walks `root` (a folder; anything else gives an empty list). `masks` are wildcard patterns separated
// by "|" that a file name must match; "*.*" and "*" take every file. An empty root gives an empty list.
BackupFileList ListBackupFiles(const QString& root, const QString& masks = QStringLiteral("*.*"));
