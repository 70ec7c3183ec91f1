#pragma once

#include <QString>

// An exclusive lock on a file, shared by every process that locks the same path, held until the
// object goes. The system drops it when the process ends however it ends, so a crash never leaves a
// stale lock behind. The file is made (mode 0600) when missing and never removed.
class ExclusiveFileLock {
 public:
  // Waits for the lock. locked() is false when the file cannot be opened.
  explicit ExclusiveFileLock(const QString& path);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
