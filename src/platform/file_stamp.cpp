/*
 * Builds a FileStamp from stat fields, folding the modification time's seconds and nanoseconds
 * into one nanosecond count.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

FileStamp StampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}
