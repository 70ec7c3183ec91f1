#pragma once

#include <cstddef>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// The file-system calls that saving and reading files make, behind one small interface so that tests
// can fail any of them (a full disk, a folder without write access, an interrupted or short write)
// without a real full disk.
//
// Contract: every method behaves exactly like the POSIX call of the same name: the same arguments,
// the same return value, and on failure -1 (nullptr for OpenDir, MAP_FAILED for Mmap) with errno set. Callers handle
// EINTR and short writes themselves, as they must with the real calls. Paths are in the file
// system's own encoding (QFile::encodeName).
//
// Threading: the calls may be made from any thread. The instance in use is swapped only while no
// other thread is using the file system (at the start and end of a test).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const char* path, int flags, mode_t mode = 0);
  virtual ssize_t Read(int fd, void* data, std::size_t size);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Fsync(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Close(int fd);
  virtual int Stat(const char* path, struct stat* info);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Mkdir(const char* path, mode_t mode);
  // Reading a folder: the entries are then read with readdir and the folder closed with closedir.
  virtual DIR* OpenDir(const char* path);
  virtual int Lstat(const char* path, struct stat* info);
  virtual int Link(const char* from, const char* to);
  virtual int Dup(int fd);

  // Calls relative to an open folder `folderFd` (AT_FDCWD: the working folder), so that a walk down
  // a tree can refuse links (O_NOFOLLOW, AT_SYMLINK_NOFOLLOW) one step at a time.
  virtual int OpenAt(int folderFd, const char* path, int flags, mode_t mode = 0);
  virtual int MkdirAt(int folderFd, const char* path, mode_t mode);
  virtual int FstatAt(int folderFd, const char* path, struct stat* info, int flags);
  virtual int UnlinkAt(int folderFd, const char* path, int flags);
  virtual int RenameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to);
  // Renames only when nothing stands at `to` (EEXIST otherwise). Where the system cannot do that in
  // one step the call fails with ENOSYS and the caller finds another way.
  virtual int RenameNoReplace(const char* from, const char* to);

  // Mapping a file's bytes into memory to read them where they lie (no copy into a buffer), and
  // letting go of the mapping.
  virtual void* Mmap(void* at, std::size_t size, int protection, int flags, int fd, off_t offset);
  virtual int Munmap(void* at, std::size_t size);

  // Flushes every pending write of the file system holding `fd` (one journal commit for many files).
  // Where a system cannot flush one file system, everything is flushed.
  virtual int SyncFileSystem(int fd);
  // Hints that cost nothing when the system has no such thing: start writing bytes [offset,
  // offset+size) of `fd` to disk without waiting; the file is about to be read from start to end.
  virtual void StartWriteBack(int fd, off_t offset, off_t size);
  virtual void AdviseSequential(int fd);
  // Hint: bytes [offset, offset+size) of `fd` will be read soon; reading them from disk starts now.
  virtual void AdviseWillNeed(int fd, off_t offset, off_t size);
};

// The file system every caller uses: the real one unless a test put another in place.
FileSystem& Files();

// Puts `replacement` in place of the file system in use (nullptr: the real one) and returns the one
// it replaces (nullptr when that was the real one). Tests only; see the threading rule above.
FileSystem* ReplaceFileSystem(FileSystem* replacement);
