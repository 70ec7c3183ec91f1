/*
 * Writes a file under a temporary name in its target folder and only then renames it into place. A
 * StagedFile is opened with Open (a folder path ending in "/") or OpenIn (a folder descriptor),
 * written and optionally synced, then committed with CommitAs, which replaces the target, or
 * CommitAsNew, which never does. Discard, run by the destructor and by every reopen, closes and
 * deletes whatever is still staged. RemoveStaleTemporaries clears names left by processes that
 * have died.
 */
#include "platform/staged_file.h"

#include "platform/file_system.h"
#include "platform/no_replace_rename.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kTemporaryPrefix[] = ".kavelin-";
constexpr char kTemporarySuffix[] = ".part";

// Names look like .kavelin-<pid>-<salt>-<count>.part: the pid tells RemoveStaleTemporaries whose
// file it is, the random salt differs between runs that get the same pid, and the counter
// separates names within one process.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  char name[64];
  std::snprintf(name, sizeof name, "%s%d-%08x-%u%s", kTemporaryPrefix, static_cast<int>(::getpid()), salt,
                counter.fetch_add(1), kTemporarySuffix);
  return name;
}

// The process id in a temporary's name, or 0 when the name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
  std::string_view prefix = kTemporaryPrefix;
  std::string_view suffix = kTemporarySuffix;
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  name.remove_prefix(prefix.size());
  long long pid = 0;
  std::size_t digits = 0;
  // At most 10 digits, followed by "-" and within 1..INT_MAX: ".kavelin-1234-0-0.part" gives 1234,
  // while ".kavelin-x.part" gives 0.
  while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
    pid = pid * 10 + (name[digits++] - '0');
  if (digits == 0 || digits >= name.size() || name[digits] != '-' || pid <= 0 || pid > INT_MAX) return 0;
  return static_cast<pid_t>(pid);
}

// Only a process that certainly does not exist: a process of another user answers EPERM.
bool ProcessIsGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

StagedFile::~StagedFile() { Discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      folderFd_(other.folderFd_),
      failed_(other.failed_),
      written_(other.written_),
      writeBackStart_(other.writeBackStart_),
      folder_(std::move(other.folder_)),
      tempPath_(std::move(other.tempPath_)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    folderFd_ = other.folderFd_;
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
  folderFd_ = AT_FDCWD;
  folder_ = folder;
  struct stat existing;
  // Lstat, so a link at keepModeOf is not followed; the new file starts at 0600 and takes the old
  // file's permission bits only afterwards, so in between only its owner can read it.
  bool keep = !keepModeOf.empty() && Files().Lstat(keepModeOf.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (!Create(keep ? 0600 : mode)) return false;
  if (keep) Files().Fchmod(fd_, existing.st_mode & 0777);
  return true;
}

bool StagedFile::OpenIn(int folderFd, mode_t mode) {
  Discard();
  folderFd_ = folderFd;
  folder_.clear();
  return Create(mode);
}

bool StagedFile::Create(mode_t mode) {
  failed_ = false;
  error_ = 0;
  written_ = writeBackStart_ = 0;
  // O_EXCL never opens a file that already exists; only a name clash (EEXIST) leads to another
  // try, up to 16.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    tempPath_ = folder_ + TemporaryName();
    fd_ = Files().OpenAt(folderFd_, tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    tempPath_.clear();
    return false;
  }
  return true;
}

bool StagedFile::Write(const char* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  while (size > 0) {
    ssize_t written = Files().Write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  // A large file goes to disk as it comes, so the final flush has little left to wait for.
  constexpr std::uint64_t kWriteBackStep = 8 << 20;
  // 8 << 20 is 8 MiB: once a further 8 MiB has been written, the range from writeBackStart_ to
  // written_ is handed to StartWriteBack.
  if (written_ - writeBackStart_ >= kWriteBackStep) StartWriteBack();
  return true;
}

void StagedFile::StartWriteBack() {
  if (fd_ < 0 || written_ == writeBackStart_) return;
  Files().StartWriteBack(fd_, static_cast<off_t>(writeBackStart_), static_cast<off_t>(written_ - writeBackStart_));
  writeBackStart_ = written_;
}

bool StagedFile::Sync() {
  if (fd_ < 0 || failed_) return false;
  if (Files().Fsync(fd_) != 0) Fail(errno);
  return !failed_;
}

bool StagedFile::Close() {
  if (fd_ >= 0 && Files().Close(fd_) != 0) Fail(errno);
  // Cleared even when close fails, so neither a second Close nor Discard closes the number again.
  fd_ = -1;
  return !failed_;
}

bool StagedFile::CommitAs(const std::string& target) {
  if (tempPath_.empty()) return false;
  bool ok = Close();
  if (ok) ok = Files().RenameAt(folderFd_, tempPath_.c_str(), folderFd_, target.c_str()) == 0;
  if (!ok) {
    if (!failed_) Fail(errno);
    Files().UnlinkAt(folderFd_, tempPath_.c_str(), 0);
  }
  // Cleared on success and on failure, so Discard has no temporary name left to unlink.
  tempPath_.clear();
  return ok;
}

StagedFile::NewFile StagedFile::CommitAsNew(const std::string& target) {
  if (tempPath_.empty()) return NewFile::Failed;
  if (!Close()) {
    Discard();
    return NewFile::Failed;
  }
  if (RenameWithoutReplacing(tempPath_.c_str(), target.c_str())) {
    tempPath_.clear();
    return NewFile::Committed;
  }
  // The staged file is kept under its temporary name, so the caller may try another target or let
  // Discard remove it.
  if (errno == EEXIST) return NewFile::Exists;
  Fail(errno);
  Discard();
  return NewFile::Failed;
}

void StagedFile::Fail(int error) {
  // Only the first error is kept; later ones just leave failed_ set.
  if (!failed_) error_ = error;
  failed_ = true;
}

bool IsStagedTemporaryName(std::string_view name) { return TemporaryOwner(name) != 0; }

std::size_t RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = Files().OpenDir(folder.c_str());
  if (!dir) return 0;
  std::size_t removed = 0;
  int dirFd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    pid_t owner = TemporaryOwner(entry->d_name);
    // Only our own temporary names whose owning process no longer exists are removed; the count is
    // of successful unlinks, and a folder that cannot be opened gives 0.
    if (owner != 0 && ProcessIsGone(owner) && Files().UnlinkAt(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void StagedFile::Discard() {
  if (fd_ >= 0) Files().Close(fd_);
  fd_ = -1;
  // For Open, tempPath_ carries the folder and folderFd_ is AT_FDCWD; for OpenIn, folder_ is
  // empty, so it is a bare name inside folderFd_.
  if (!tempPath_.empty()) Files().UnlinkAt(folderFd_, tempPath_.c_str(), 0);
  tempPath_.clear();
}

bool SyncFileSystemOf(int fd) { return Files().SyncFileSystem(fd) == 0; }
