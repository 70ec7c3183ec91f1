#pragma once

#include <cstdint>

// What tells one version of a file from another without reading it. Free of Qt, like the file
// readers that take it (platform/file_reader.h), which the Qt-free commands use.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // modification time in nanoseconds since the epoch
  std::uint64_t inode = 0;      // an atomic replacement by another program gives a new one
  bool operator==(const FileStamp&) const = default;
};

struct stat;
// The stamp of a file as fstat or stat describes it.
FileStamp StampOf(const struct stat& info);
