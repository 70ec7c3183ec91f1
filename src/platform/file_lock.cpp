/*
 * Opens or creates the lock file without following a link, then holds an flock on it; fd_ stays -1
 * unless both the open and the lock succeed.
 */
#include "platform/file_lock.h"

#include "platform/file_system.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

ExclusiveFileLock::ExclusiveFileLock(const QString& path) {
  const int fd = Files().Open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  int result = 0;
  // flock waits for the lock, so a signal can interrupt it; on EINTR the lock is asked for again.
  do result = ::flock(fd, LOCK_EX);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    Files().Close(fd);
    return;
  }
  fd_ = fd;
}

ExclusiveFileLock::~ExclusiveFileLock() {
  // Closing the file releases the lock.
  if (fd_ >= 0) Files().Close(fd_);
}
