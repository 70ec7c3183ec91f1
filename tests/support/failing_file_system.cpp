/*
 * Wraps every call of the real file system so a test can make chosen calls fail, interrupt reads
 * and writes once, shorten writes, or make a file appear just before a rename or link. Each
 * wrapped call first checks for an interrupt, then asks ShouldFail, and passes to the base
 * FileSystem only when neither fires. Descriptors are mapped to the paths they were opened with,
 * so faults on descriptor calls can match by path. All fault settings, counts and the descriptor
 * map share one mutex, and the lock is never held across a real call.
 */
#include "support/failing_file_system.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/mman.h>

// ReplaceFileSystem returns the file system it replaces; the destructor puts that one back, so two
// of these objects must be destroyed in reverse order of creation.
FailingFileSystem::FailingFileSystem() : previous_(ReplaceFileSystem(this)) {}

FailingFileSystem::~FailingFileSystem() { ReplaceFileSystem(previous_); }

void FailingFileSystem::Fail(FileFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void FailingFileSystem::LimitWrites(std::size_t bytesPerCall) {
  std::lock_guard lock(mutex_);
  writeLimit_ = bytesPerCall;
}

void FailingFileSystem::InterruptEach(FileCall call) {
  std::lock_guard lock(mutex_);
  interrupted_.insert(call);
}

void FailingFileSystem::AppearBefore(FileCall call, std::string pathContains, std::string bytes) {
  std::lock_guard lock(mutex_);
  appearances_.push_back({call, std::move(pathContains), std::move(bytes)});
}

// Consumes the first pending appearance whose call kind matches and whose text occurs in `to`, so
// each appearance happens at most once.
void FailingFileSystem::MakeAppear(FileCall call, const char* to) {
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(appearances_.begin(), appearances_.end(), [&](const Appearance& appearance) {
      return appearance.call == call && std::string_view(to).find(appearance.pathContains) != std::string_view::npos;
    });
    if (it == appearances_.end()) return;
    bytes = std::move(it->bytes);
    appearances_.erase(it);
  }
  // The other program's file, made with the real calls so no fault of this one touches it.
  const int fd = FileSystem::Open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  FileSystem::Write(fd, bytes.data(), bytes.size());  // a short write shows in the test that reads it
  FileSystem::Close(fd);
}

// Pending appearances and the call and failure counts are left as they are.
void FailingFileSystem::Heal() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  writeLimit_ = 0;
  interrupted_.clear();
  retrying_.clear();
}

// The first try on a (call, descriptor) pair fails and is recorded in retrying_; the next try
// clears the record and goes through, and the try after that fails again. For example, reading
// descriptor 5 twice gives calls 2 and failures 1, because the passing retry is counted in
// ShouldFail.
bool FailingFileSystem::Interrupt(FileCall call, int fd) {
  std::lock_guard lock(mutex_);
  if (!interrupted_.count(call)) return false;
  // Per descriptor, so that each try's outcome does not depend on what other threads do meanwhile.
  if (retrying_.erase({call, fd}) > 0) return false;
  retrying_.insert({call, fd});
  ++calls_[call];
  ++failures_[call];
  errno = EINTR;
  return true;
}

// A descriptor number can be reused after a close, so a new open drops any leftover retry state
// for that number.
void FailingFileSystem::Opened(int fd, const std::string& path) {
  if (fd < 0) return;
  std::lock_guard lock(mutex_);
  openPaths_[fd] = path;
  retrying_.erase({FileCall::Read, fd});
  retrying_.erase({FileCall::Write, fd});
}

// find, not operator[], so an unseen kind reads as 0 without adding an entry.
int FailingFileSystem::calls(FileCall call) const {
  std::lock_guard lock(mutex_);
  auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

int FailingFileSystem::failures(FileCall call) const {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(call);
  return it == failures_.end() ? 0 : it->second;
}

// Faults are tried in the order they were added, and the first one that fires wins. Given {Write,
// ENOSPC, "", times 2, skip 1}, write 1 passes, writes 2 and 3 fail, and write 4 passes. A fault
// still skipping lets later faults in the list match the same call. A times of -1 is never
// decremented.
bool FailingFileSystem::ShouldFail(FileCall call, const std::string& path) {
  std::lock_guard lock(mutex_);
  ++calls_[call];
  for (FileFault& fault : faults_) {
    if (fault.call != call || fault.times == 0) continue;
    if (!fault.pathContains.empty() && path.find(fault.pathContains) == std::string::npos) continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (fault.times > 0) --fault.times;
    ++failures_[call];
    errno = fault.error;
    return true;
  }
  return false;
}

std::string FailingFileSystem::PathOf(int fd) {
  std::lock_guard lock(mutex_);
  auto it = openPaths_.find(fd);
  return it == openPaths_.end() ? std::string() : it->second;
}

// A name relative to a folder opened as "/m/notes" becomes "/m/notes/a.txt". For a folder
// descriptor that was never recorded, the result is just the name.
std::string FailingFileSystem::PathAt(int folderFd, const char* path) {
  if (folderFd == AT_FDCWD || path[0] == '/') return path;
  std::string folder = PathOf(folderFd);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + path;
}

int FailingFileSystem::Open(const char* path, int flags, mode_t mode) {
  if (ShouldFail(FileCall::Open, path)) return -1;
  const int fd = FileSystem::Open(path, flags, mode);
  Opened(fd, path);
  return fd;
}

ssize_t FailingFileSystem::Read(int fd, void* data, std::size_t size) {
  if (Interrupt(FileCall::Read, fd) || ShouldFail(FileCall::Read, PathOf(fd))) return -1;
  return FileSystem::Read(fd, data, size);
}

ssize_t FailingFileSystem::Write(int fd, const void* data, std::size_t size) {
  if (Interrupt(FileCall::Write, fd) || ShouldFail(FileCall::Write, PathOf(fd))) return -1;
  std::size_t limit;
  {
    std::lock_guard lock(mutex_);
    limit = writeLimit_;
  }
  // With LimitWrites(3), a 10-byte write passes only 3 bytes and returns at most 3. The limit is
  // copied under the lock so the real write runs unlocked.
  return FileSystem::Write(fd, data, limit > 0 ? std::min(size, limit) : size);
}

int FailingFileSystem::Fsync(int fd) {
  if (ShouldFail(FileCall::Fsync, PathOf(fd))) return -1;
  return FileSystem::Fsync(fd);
}

int FailingFileSystem::Fchmod(int fd, mode_t mode) {
  if (ShouldFail(FileCall::Fchmod, PathOf(fd))) return -1;
  return FileSystem::Fchmod(fd, mode);
}

int FailingFileSystem::Fstat(int fd, struct stat* info) {
  if (ShouldFail(FileCall::Fstat, PathOf(fd))) return -1;
  return FileSystem::Fstat(fd, info);
}

int FailingFileSystem::Close(int fd) {
  // The path is taken before the entry is erased so the Close fault can still match by path.
  const std::string path = PathOf(fd);
  {
    std::lock_guard lock(mutex_);
    // The entry is erased before the real close. After that close, another thread may get the same
    // number from an open, and its entry must survive.
    openPaths_.erase(fd);
  }
  // Like the real call, a failed close still releases the descriptor.
  const int result = FileSystem::Close(fd);
  if (ShouldFail(FileCall::Close, path)) return -1;
  return result;
}

int FailingFileSystem::Stat(const char* path, struct stat* info) {
  if (ShouldFail(FileCall::Stat, path)) return -1;
  return FileSystem::Stat(path, info);
}

int FailingFileSystem::Rename(const char* from, const char* to) {
  // The appearance happens before the fault check, so the file appears even when this rename is
  // made to fail.
  MakeAppear(FileCall::Rename, to);
  if (ShouldFail(FileCall::Rename, to)) return -1;
  return FileSystem::Rename(from, to);
}

int FailingFileSystem::Unlink(const char* path) {
  if (ShouldFail(FileCall::Unlink, path)) return -1;
  return FileSystem::Unlink(path);
}

int FailingFileSystem::Mkdir(const char* path, mode_t mode) {
  if (ShouldFail(FileCall::Mkdir, path)) return -1;
  return FileSystem::Mkdir(path, mode);
}

DIR* FailingFileSystem::OpenDir(const char* path) {
  if (ShouldFail(FileCall::OpenDir, path)) return nullptr;
  return FileSystem::OpenDir(path);
}

int FailingFileSystem::OpenAt(int folderFd, const char* path, int flags, mode_t mode) {
  const std::string full = PathAt(folderFd, path);
  if (ShouldFail(FileCall::OpenAt, full)) return -1;
  const int fd = FileSystem::OpenAt(folderFd, path, flags, mode);
  Opened(fd, full);
  return fd;
}

int FailingFileSystem::MkdirAt(int folderFd, const char* path, mode_t mode) {
  if (ShouldFail(FileCall::MkdirAt, PathAt(folderFd, path))) return -1;
  return FileSystem::MkdirAt(folderFd, path, mode);
}

int FailingFileSystem::UnlinkAt(int folderFd, const char* path, int flags) {
  if (ShouldFail(FileCall::UnlinkAt, PathAt(folderFd, path))) return -1;
  return FileSystem::UnlinkAt(folderFd, path, flags);
}

int FailingFileSystem::RenameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
  if (ShouldFail(FileCall::RenameAt, PathAt(toFolderFd, to))) return -1;
  return FileSystem::RenameAt(fromFolderFd, from, toFolderFd, to);
}

void* FailingFileSystem::Mmap(void* at, std::size_t size, int protection, int flags, int fd, off_t offset) {
  // Mmap reports failure with MAP_FAILED rather than -1.
  if (ShouldFail(FileCall::Mmap, PathOf(fd))) return MAP_FAILED;
  return FileSystem::Mmap(at, size, protection, flags, fd, offset);
}

int FailingFileSystem::SyncFileSystem(int fd) {
  if (ShouldFail(FileCall::SyncFileSystem, PathOf(fd))) return -1;
  return FileSystem::SyncFileSystem(fd);
}

int FailingFileSystem::Lstat(const char* path, struct stat* info) {
  if (ShouldFail(FileCall::Lstat, path)) return -1;
  return FileSystem::Lstat(path, info);
}

int FailingFileSystem::Link(const char* from, const char* to) {
  MakeAppear(FileCall::Link, to);
  if (ShouldFail(FileCall::Link, to)) return -1;
  return FileSystem::Link(from, to);
}

int FailingFileSystem::Dup(int fd) {
  const std::string path = PathOf(fd);
  if (ShouldFail(FileCall::Dup, path)) return -1;
  const int copy = FileSystem::Dup(fd);
  // The copy inherits the original's path, so path-matched faults also hit duplicates.
  Opened(copy, path);
  return copy;
}

int FailingFileSystem::FstatAt(int folderFd, const char* path, struct stat* info, int flags) {
  if (ShouldFail(FileCall::FstatAt, PathAt(folderFd, path))) return -1;
  return FileSystem::FstatAt(folderFd, path, info, flags);
}

int FailingFileSystem::RenameNoReplace(const char* from, const char* to) {
  MakeAppear(FileCall::RenameNoReplace, to);
  if (ShouldFail(FileCall::RenameNoReplace, to)) return -1;
  return FileSystem::RenameNoReplace(from, to);
}
