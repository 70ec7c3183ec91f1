#include "platform/no_replace_rename.h"

#include "platform/file_system.h"

#include <cerrno>
#include <sys/stat.h>

bool RenameWithoutReplacing(const char* from, const char* to) {
  FileSystem& files = Files();
  if (files.RenameNoReplace(from, to) == 0) return true;
  // EINVAL: the file system does not know the flag; ENOSYS: the kernel does not.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (files.Link(from, to) == 0) {
    files.Unlink(from);
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return false;
  struct stat existing;
  if (files.Lstat(to, &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return files.Rename(from, to) == 0;
}
