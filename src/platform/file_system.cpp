#include "platform/file_system.h"

#include <atomic>
#include <fcntl.h>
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

namespace {

FileSystem& RealFileSystem() {
  static FileSystem real;
  return real;
}

// Read on every call from any thread; written only by tests while nothing else runs.
std::atomic<FileSystem*> replaced{nullptr};

}  // namespace

FileSystem& Files() {
  FileSystem* current = replaced.load(std::memory_order_acquire);
  return current ? *current : RealFileSystem();
}

FileSystem* ReplaceFileSystem(FileSystem* replacement) {
  return replaced.exchange(replacement, std::memory_order_acq_rel);
}
