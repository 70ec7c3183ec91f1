#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// A file written in pieces and put in place in one step: the bytes go to a hidden temporary in the
// target's folder, which is flushed to disk and then renamed over the target, so a crash or a failure
// never leaves a half-written backup or restored file behind. The same discipline as WriteFileAtomic,
// for data too large to hold in memory. Paths are in the file system's own encoding.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary in `folder` (ending in "/"). `mode` gives the permissions of a new file
  // (the process's umask applies); `keepModeOf`, when it names an existing file, gives them instead,
  // so replacing a file keeps who may read it. False when the folder does not take a new file.
  // A replaced file's set-user-ID and set-group-ID bits are not carried over.
  [[nodiscard]] bool Open(const std::string& folder, mode_t mode, const std::string& keepModeOf = {});
  // The same in the open folder `folderFd`, which must stay open until the file is committed or
  // discarded; CommitAs then takes a name in that folder.
  [[nodiscard]] bool OpenIn(int folderFd, mode_t mode);
  bool isOpen() const { return fd_ >= 0; }
  bool isStaged() const { return !tempPath_.empty(); }
  // Folder the temporary lies in (as given to Open).
  const std::string& folder() const { return folder_; }

  // False once any write failed; later writes are ignored.
  [[nodiscard]] bool Write(const char* data, std::size_t size);
  bool failed() const { return failed_; }
  // errno of the first failure (of Open, a write, a flush or a commit); 0 while none failed.
  int error() const { return error_; }

  // Starts writing every byte written so far to disk without waiting for it, so that a later flush
  // (Sync or SyncFileSystemOf) finds the work done.
  void StartWriteBack();
  // Closes the temporary without committing it yet (it can still be committed or discarded), so many
  // staged files do not hold many descriptors.
  [[nodiscard]] bool Close();
  // Flushes the bytes to disk (fsync). Staged files that are committed together may instead be
  // flushed at once with SyncFileSystemOf.
  [[nodiscard]] bool Sync();
  // Renames the temporary over `target` and closes it. False (and the temporary removed) when any
  // write failed or the rename is refused, for example when a folder stands at `target`.
  [[nodiscard]] bool CommitAs(const std::string& target);
  // Like CommitAs, but never replaces an existing file: Exists (and the temporary kept, to be
  // committed under another name) when something already stands at `target`.
  enum class NewFile { Committed, Exists, Failed };
  [[nodiscard]] NewFile CommitAsNew(const std::string& target);
  // Removes the temporary.
  void Discard();

  int fd() const { return fd_; }

 private:
  void Fail(int error);
  bool Create(mode_t mode);

  int fd_ = -1;
  int folderFd_ = -1;  // AT_FDCWD when the temporary's path is a full path
  bool failed_ = false;
  int error_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t writeBackStart_ = 0;  // first byte whose write to disk was not started yet
  std::string folder_;
  std::string tempPath_;
};

// True for a name StagedFile gives its temporaries: another process's work in progress or a killed
// one's litter, never a file of the user's.
bool IsStagedTemporaryName(std::string_view name);

// Removes the hidden temporaries that processes which no longer run left in `folder` (ending in "/")
// when they were killed: only files named as StagedFile names them, and only those whose process id
// (part of the name) belongs to no running process. Returns how many were removed.
std::size_t RemoveStaleTemporaries(const std::string& folder);

// Flushes every pending write of the file system that holds the open file `fd` (one journal commit
// for many files, where an fsync per file would cost one each).
[[nodiscard]] bool SyncFileSystemOf(int fd);
