/*
 * Each FileSystem method hands its arguments straight to the POSIX call, and Files() chooses which
 * instance callers reach. Where the platform lacks a call, the method fails with ENOSYS
 * (RenameNoReplace), flushes everything (SyncFileSystem) or does nothing (the hints). The real
 * instance is a function-local static made on first use. A test installs another through
 * ReplaceFileSystem, and Files() reads that pointer again on every call, so the swap reaches all
 * callers at once.
 */
#include "platform/file_system.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystem::Read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
ssize_t FileSystem::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileSystem::Fsync(int fd) { return ::fsync(fd); }
int FileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::Close(int fd) { return ::close(fd); }
int FileSystem::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::Unlink(const char* path) { return ::unlink(path); }
int FileSystem::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
DIR* FileSystem::OpenDir(const char* path) { return ::opendir(path); }
int FileSystem::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int FileSystem::Link(const char* from, const char* to) { return ::link(from, to); }
// F_DUPFD_CLOEXEC rather than dup, so the copy is closed across exec like the descriptors opened
// with O_CLOEXEC; 0 is the lowest number it may take.
int FileSystem::Dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

int FileSystem::OpenAt(int folderFd, const char* path, int flags, mode_t mode) {
  return ::openat(folderFd, path, flags, mode);
}
int FileSystem::MkdirAt(int folderFd, const char* path, mode_t mode) { return ::mkdirat(folderFd, path, mode); }
int FileSystem::FstatAt(int folderFd, const char* path, struct stat* info, int flags) {
  return ::fstatat(folderFd, path, info, flags);
}
int FileSystem::UnlinkAt(int folderFd, const char* path, int flags) { return ::unlinkat(folderFd, path, flags); }
int FileSystem::RenameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
  return ::renameat(fromFolderFd, from, toFolderFd, to);
}

int FileSystem::RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  // Whether the flag exists is settled at build time; AT_FDCWD makes both paths relative to the
  // working folder, as with rename.
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
  (void)from;
  (void)to;
  errno = ENOSYS;
  return -1;
#endif
}

void* FileSystem::Mmap(void* at, std::size_t size, int protection, int flags, int fd, off_t offset) {
  return ::mmap(at, size, protection, flags, fd, offset);
}
int FileSystem::Munmap(void* at, std::size_t size) { return ::munmap(at, size); }

int FileSystem::SyncFileSystem(int fd) {
#ifdef __linux__
  return ::syncfs(fd);
#else
  (void)fd;
  ::sync();
  // sync() reports nothing, so success is returned whatever happened.
  return 0;
#endif
}

// Without sync_file_range the hint is dropped; the call's result is ignored, as for the advice
// hints below.
void FileSystem::StartWriteBack(int fd, off_t offset, off_t size) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)size;
#endif
}

// Offset 0 and length 0 cover the whole file, whatever its size.
void FileSystem::AdviseSequential(int fd) {
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#else
  (void)fd;
#endif
}

void FileSystem::AdviseWillNeed(int fd, off_t offset, off_t size) {
#ifdef POSIX_FADV_WILLNEED
  ::posix_fadvise(fd, offset, size, POSIX_FADV_WILLNEED);
#else
  (void)fd;
  (void)offset;
  (void)size;
#endif
}

namespace {

// A function-local static is made once, on the first call, and the language makes that first call
// thread-safe.
FileSystem& RealFileSystem() {
  static FileSystem real;
  return real;
}

// Read on every call from any thread; written only by tests while nothing else runs.
std::atomic<FileSystem*> replaced{nullptr};

}  // namespace

FileSystem& Files() {
  // The acquire pairs with the exchange in ReplaceFileSystem, so a replacement set up before it
  // was installed is seen complete by the thread that picks it up.
  FileSystem* current = replaced.load(std::memory_order_acquire);
  return current ? *current : RealFileSystem();
}

FileSystem* ReplaceFileSystem(FileSystem* replacement) {
  return replaced.exchange(replacement, std::memory_order_acq_rel);
}
