/*
 * Writes a file under a temporary name in its target folder, then renames it over the target, so
 * the target never holds a partial file. Callers Open, Write as often as needed, optionally Sync,
 * and then CommitAs, which closes and renames. Discard, which the destructor also calls, closes
 * the file and removes the temporary. A write, sync or close failure sets failed_, which stays set
 * until the next Open, so a failed file is never committed.
 */
#include "backup/staged_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  // The pid, a random salt per process and a rising counter together keep names apart across
  // processes and threads.
  static const unsigned salt = std::random_device{}();
  char name[64];
  std::snprintf(name, sizeof name, ".kavelin-%d-%08x-%u.part", static_cast<int>(::getpid()), salt,
                counter.fetch_add(1));
  return name;
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      failed_(other.failed_),
      written_(other.written_),
      writeBackStart_(other.writeBackStart_),
      folder_(std::move(other.folder_)),
      tempPath_(std::move(other.tempPath_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    failed_ = other.failed_;
    written_ = other.written_;
    writeBackStart_ = other.writeBackStart_;
    folder_ = std::move(other.folder_);
    tempPath_ = std::move(other.tempPath_);
  }
  return *this;
}

bool StagedFile::Open(const std::string& folder, mode_t mode, const std::string& keepModeOf) {
  Discard();
  failed_ = false;
  written_ = writeBackStart_ = 0;
  folder_ = folder;
  struct stat existing;
  // The mode is copied only from an existing regular file.
  bool keep = !keepModeOf.empty() && ::stat(keepModeOf.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // Up to 16 names are tried. Only a name clash (EEXIST) is retried; any other error stops at
  // once.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    tempPath_ = folder + TemporaryName();
    // O_EXCL never opens an existing file. When a mode is to be copied, the file starts at 0600
    // until fchmod sets it.
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keep ? 0600 : mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    tempPath_.clear();
    return false;
  }
  // Copies the permission bits, setuid, setgid and sticky included, from the file being replaced.
  if (keep) ::fchmod(fd_, existing.st_mode & 07777);
  return true;
}

bool StagedFile::Write(const char* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      // A write interrupted by a signal is retried, and short writes loop until every byte is
      // written.
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  // A large file goes to disk as it comes, so the final flush has little left to wait for.
  constexpr std::uint64_t kWriteBackStep = 8 << 20;
  if (written_ - writeBackStart_ >= kWriteBackStep) StartWriteBack();
  return true;
}

void StagedFile::StartWriteBack() {
  if (fd_ < 0 || written_ == writeBackStart_) return;
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd_, static_cast<off_t>(writeBackStart_), static_cast<off_t>(written_ - writeBackStart_),
                    SYNC_FILE_RANGE_WRITE);
#endif
  writeBackStart_ = written_;
}

bool StagedFile::Sync() {
  if (fd_ < 0 || failed_) return false;
  if (::fsync(fd_) != 0) failed_ = true;
  return !failed_;
}

bool StagedFile::Close() {
  // A failing close marks the file failed, so CommitAs removes it instead of renaming.
  if (fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

bool StagedFile::CommitAs(const std::string& target) {
  if (tempPath_.empty()) return false;
  bool ok = Close();
  // The temporary sits in the target's folder, so rename replaces the target in one step.
  if (ok) ok = ::rename(tempPath_.c_str(), target.c_str()) == 0;
  // Whether the close or the rename failed, the temporary is removed.
  if (!ok) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  return ok;
}

void StagedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

// syncfs flushes the whole file system that holds fd, not just that one file.
bool SyncFileSystemOf(int fd) { return ::syncfs(fd) == 0; }
