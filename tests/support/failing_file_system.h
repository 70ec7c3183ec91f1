#pragma once

#include "platform/file_system.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A file system for tests that passes every call to the real one until told to fail some: a full
// disk (ENOSPC on write), a folder without write access (EACCES on open), an interrupted call (EINTR
// once), short writes. It puts itself in place of the real file system for its lifetime.
//
//   FailingFileSystem files;
//   files.Fail({FileCall::Write, ENOSPC});                          // every write: disk full
//   files.Fail({FileCall::Open, EACCES, "/notes/"});                // opens of paths holding "/notes/"
//   files.Fail({FileCall::Write, EINTR, {}, /*times=*/1});          // the next write is interrupted once
//   files.LimitWrites(3);                                           // each write takes at most 3 bytes
//   files.InterruptEach(FileCall::Read);                            // every read is interrupted once
//   files.Fail({FileCall::Mmap, ENODEV});                           // files are read, never mapped
//   files.AppearBefore(FileCall::RenameNoReplace, "/a.txt", "their text");  // another program makes a.txt
//
// Calls on a descriptor (Write, Fsync, ...) match `pathContains` through the path it was opened with
// (a duplicate keeps the path of its original); calls relative to an open folder (OpenAt, ...)
// through the folder's path and the name; Rename, RenameNoReplace and Link through the new name.
enum class FileCall {
  Open,
  Read,
  Write,
  Fsync,
  Fchmod,
  Fstat,
  Close,
  Stat,
  Rename,
  Unlink,
  Mkdir,
  OpenDir,
  OpenAt,
  MkdirAt,
  UnlinkAt,
  RenameAt,
  SyncFileSystem,
  Lstat,
  Link,
  Dup,
  FstatAt,
  RenameNoReplace,
  Mmap
};

struct FileFault {
  FileFault(FileCall call, int error, std::string pathContains = {}, int times = -1, int skip = 0)
      : call(call), error(error), pathContains(std::move(pathContains)), times(times), skip(skip) {}
  FileCall call;
  int error;                 // errno the call fails with
  std::string pathContains;  // empty: any path
  int times;                 // how many matching calls fail; -1: all of them
  int skip;                  // matching calls that still succeed before the failures start
};

class FailingFileSystem : public FileSystem {
 public:
  FailingFileSystem();
  ~FailingFileSystem() override;
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  void Fail(FileFault fault);
  void LimitWrites(std::size_t bytesPerCall);
  // Fails the first try of every Read or Write with EINTR; the retry on the same descriptor goes through.
  void InterruptEach(FileCall call);
  // Just before the first call of this kind (Rename, RenameNoReplace or Link) whose new name holds
  // `pathContains`, another program makes a file of `bytes` at that name: a file appearing between a
  // look and a write.
  void AppearBefore(FileCall call, std::string pathContains, std::string bytes);
  // Back to passing every call through (the counts stay).
  void Heal();
  // How many calls of this kind were made, and how many of them were failed.
  int calls(FileCall call) const;
  int failures(FileCall call) const;

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* data, std::size_t size) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Fsync(int fd) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fstat(int fd, struct stat* info) override;
  int Close(int fd) override;
  int Stat(const char* path, struct stat* info) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Mkdir(const char* path, mode_t mode) override;
  DIR* OpenDir(const char* path) override;
  int OpenAt(int folderFd, const char* path, int flags, mode_t mode) override;
  int MkdirAt(int folderFd, const char* path, mode_t mode) override;
  int UnlinkAt(int folderFd, const char* path, int flags) override;
  int RenameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) override;
  void* Mmap(void* at, std::size_t size, int protection, int flags, int fd, off_t offset) override;
  int SyncFileSystem(int fd) override;
  int Lstat(const char* path, struct stat* info) override;
  int Link(const char* from, const char* to) override;
  int Dup(int fd) override;
  int FstatAt(int folderFd, const char* path, struct stat* info, int flags) override;
  int RenameNoReplace(const char* from, const char* to) override;

 private:
  // True (errno set) when this call is to fail.
  bool ShouldFail(FileCall call, const std::string& path);
  std::string PathOf(int fd);
  std::string PathAt(int folderFd, const char* path);
  // True (errno EINTR) when this try on `fd` is the one to interrupt.
  bool Interrupt(FileCall call, int fd);
  void Opened(int fd, const std::string& path);
  void MakeAppear(FileCall call, const char* to);

  mutable std::mutex mutex_;
  FileSystem* previous_ = nullptr;
  std::vector<FileFault> faults_;
  std::map<int, std::string> openPaths_;
  std::map<FileCall, int> calls_;
  std::map<FileCall, int> failures_;
  std::size_t writeLimit_ = 0;
  std::set<FileCall> interrupted_;
  struct Appearance {
    FileCall call;
    std::string pathContains;
    std::string bytes;
  };
  std::vector<Appearance> appearances_;          // still to happen
  std::set<std::pair<FileCall, int>> retrying_;  // (call, descriptor) whose last try was interrupted
};
