#include "backup/restore.h"

#include "settings/folders.h"
#include "backup/conveyor.h"
#include "backup/rc4.h"
#include "backup/restore_folders.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/mapped_file_reader.h"
#include "platform/staged_file.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

void BackupRecordReader::OnData(std::string_view bytes) {
  pieceSeen_ = true;
  switch (part_) {
    case Part::kPath:
      if (pathTooLong_) break;
      if (path_.size() + bytes.size() > kMaxStoredPath) {
        pathTooLong_ = true;
        std::string().swap(path_);
      } else {
        path_.append(bytes);
      }
      break;
    case Part::kContent:
      contentSeen_ = true;
      if (begun_) sink_.Content(bytes);
      break;
    case Part::kAfterSecondSeparator:
      part_ = Part::kTooMany;
      break;
    case Part::kTooMany:
      break;
  }
}

void BackupRecordReader::OnNameSeparator() {
  pieceSeen_ = true;
  switch (part_) {
    case Part::kPath:
      part_ = Part::kContent;
      if (!pathTooLong_) {
        begun_ = true;
        sink_.Begin(path_);
      }
      break;
    case Part::kContent:
      part_ = Part::kAfterSecondSeparator;
      break;
    case Part::kAfterSecondSeparator:
    case Part::kTooMany:
      part_ = Part::kTooMany;
      break;
  }
}

void BackupRecordReader::OnRecordSeparator() { EndPiece(true); }

void BackupRecordReader::Finish() {
  tokenizer_.Finish();
  // Anything after the last record separator is a piece cut short: writing it would replace a good
  // file with the start of one.
  if (pieceSeen_) {
    truncated_ = true;
    EndPiece(false);
  }
}

void BackupRecordReader::EndPiece(bool whole) {
  ++pieces_;
  if (part_ != Part::kPath) ++framed_;
  // Two parts: "path | content" with content not empty, or "path | content |" where the empty
  // last part is dropped (the content may then be empty).
  bool keep = whole && ((part_ == Part::kContent && contentSeen_) || part_ == Part::kAfterSecondSeparator);
  if (begun_) {
    sink_.Finish(keep);
    if (keep) ++kept_;
  }
  part_ = Part::kPath;
  path_.clear();
  pathTooLong_ = false;
  begun_ = false;
  contentSeen_ = false;
  pieceSeen_ = false;
}

RestoreOptions DefaultRestoreOptions() {
  RestoreOptions options;
  options.paths.dataRoot = DataRoot();
  options.paths.homeFolder = QDir::homePath();
  options.privateFolder = ProgramDataFolder();
  return options;
}

std::optional<std::string> RestorablePath(std::string_view storedPath) {
  std::optional<RestoreTarget> target = MapRecordPath(storedPath, DefaultRestoreOptions().paths);
  if (!target) return std::nullopt;
  return target->Full();
}

namespace {

// A settings file to be mapped is held up to this size; a larger one is written as it is.
constexpr std::size_t kHeldContentLimit = 1 << 20;
// Files are renamed into place in batches, after one flush of their file systems: an fsync per file
// would cost a journal commit each.
constexpr std::size_t kBatchBytes = 64 << 20;
constexpr std::size_t kBatchFiles = 2048;
// Each folder a batch writes into stays open until the batch is in place.
constexpr std::size_t kBatchFolders = 256;
// Deciphered bytes waiting to be written: 16 MB lets deciphering, the slower step, run on while the
// writing thread waits for a folder the flush of the batch before is writing out (tens of
// milliseconds on a busy disk); with a few megabytes it stopped for a quarter of the restore.
constexpr std::size_t kStreamBufferSize = 1 << 20;
constexpr int kStreamBuffers = 16;

struct PendingFile {
  StagedFile file;
  std::shared_ptr<OpenFolder> folder;  // the temporary's folder, open until the rename
  std::string name;
  std::string target;
};

// What the committing thread did.
struct CommitCounts {
  std::size_t written = 0;
  std::size_t failed = 0;
  std::vector<std::string> failedPaths;
};

// Puts batches of staged files in place on a thread of its own while the next batch is being written:
// flushes the file systems they lie on, then renames them in record order. One batch at a time.
class BatchCommitter {
 public:
  ~BatchCommitter() {
    Wait();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Takes over a batch, once the one before it is in place.
  void Commit(std::vector<PendingFile> batch, std::set<std::string> targets, std::vector<int> syncFds) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    batch_ = std::move(batch);
    targets_ = std::move(targets);
    syncFds_ = std::move(syncFds);
    busy_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
  }

  // Waits until the batch in hand is in place.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }

  // True when the batch in hand is still to put a file at `target`.
  bool Holds(const std::string& target) {
    std::lock_guard lock(mutex_);
    return busy_ && targets_.count(target) > 0;
  }

  std::size_t written() {
    std::lock_guard lock(mutex_);
    return counts_.written;
  }

  CommitCounts counts() {
    std::lock_guard lock(mutex_);
    return counts_;
  }

  // Makes the names the last batch put in place last through a crash, once every batch is in place.
  // Each batch's names reach the disk with the next batch's flush; the last one has no next batch,
  // so its folders are flushed. A file whose folder failed to flush may be lost: it counts as not
  // written. A file system that cannot flush a folder at all (EINVAL) has given all it can.
  void SettleNames() {
    Wait();
    std::lock_guard lock(mutex_);
    for (auto& [folder, targets] : renamedIn_) {
      if (Files().Fsync(folder->fd()) == 0 || errno == EINVAL) continue;
      counts_.written -= targets.size();
      counts_.failed += targets.size();
      for (std::string& target : targets) counts_.failedPaths.push_back(std::move(target));
    }
    renamedIn_.clear();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || stopping_; });
      if (!busy_) return;
      lock.unlock();
      // The data first, then the names: a crash never leaves a renamed file without its bytes.
      bool synced = true;
      for (int fd : syncFds_) synced &= SyncFileSystemOf(fd);
      CommitCounts done;
      std::map<std::shared_ptr<OpenFolder>, std::vector<std::string>> renamedIn;
      for (PendingFile& item : batch_) {
        if (synced && item.file.CommitAs(item.name)) {
          ++done.written;
          renamedIn[item.folder].push_back(item.target);
        } else {
          item.file.Discard();
          ++done.failed;
          done.failedPaths.push_back(item.target);
        }
      }
      lock.lock();
      renamedIn_ = std::move(renamedIn);
      batch_.clear();
      targets_.clear();
      counts_.written += done.written;
      counts_.failed += done.failed;
      for (std::string& path : done.failedPaths) counts_.failedPaths.push_back(std::move(path));
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PendingFile> batch_;
  std::set<std::string> targets_;
  std::vector<int> syncFds_;
  CommitCounts counts_;
  // The folders the last batch renamed files in, with the files' targets.
  std::map<std::shared_ptr<OpenFolder>, std::vector<std::string>> renamedIn_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

bool EndsWith(const std::string& text, std::string_view end) { return text.ends_with(end); }

// A Windows path that a destination folder would place.
bool IsWindowsRecord(std::string_view storedPath) {
  std::optional<RestoreTarget> placed = MapRecordPath(storedPath, RestorePathRules{QStringLiteral("/"), {}, {}});
  return placed && placed->windows;
}

// Writes records to their places. Each file goes to a staged temporary beside its target; a batch of
// them is flushed to disk at once and then renamed into place in record order, so the outcome is the
// same as writing the records one after the other.
class RestoreFileWriter final : public RestoreRecordSink {
 public:
  explicit RestoreFileWriter(const RestoreOptions& options) : options_(options) {}

  ~RestoreFileWriter() override {
    Flush();
    for (auto& [device, fd] : syncFds_) Files().Close(fd);
  }

  void Begin(std::string_view storedPath) override {
    target_ = MapRecordPath(storedPath, options_.paths);
    if (target_ && options_.allow && !options_.allow(*target_)) target_.reset();
    windowsUnplaced_ = !target_ && options_.paths.toFolder.isEmpty() && IsWindowsRecord(storedPath);
    // A settings file from another machine names its files there; they were moved here. It is held
    // whole to map those names before it is written.
    holdContent_ = target_ && target_->dataRootMapped && EndsWith(target_->components.back(), ".ini");
    content_.clear();
    broken_ = false;
    pendingSize_ = 0;
    folder_.reset();
  }

  void Content(std::string_view bytes) override {
    if (!target_ || broken_) return;
    if (!staged_.isStaged()) {
      if (holdContent_ && content_.size() + bytes.size() <= kHeldContentLimit) {
        content_.append(bytes);
        return;
      }
      if (!Stage()) {
        broken_ = true;
        return;
      }
    }
    // Straight from the deciphered stream to the file: copying a content aside first costs more
    // than the rare record that turns out not to be one (its staged file is thrown away).
    if (!staged_.Write(bytes.data(), bytes.size())) broken_ = true;
    pendingSize_ += bytes.size();
  }

  void Finish(bool keep) override {
    if (!target_) {
      windowsUnplacedCount_ += keep && windowsUnplaced_;
      return;
    }
    if (!keep) {
      Drop();
      return;
    }
    if (holdContent_ && !staged_.isStaged()) content_ = MapSettingsPaths(content_, options_.paths.dataRoot);
    bool ok = !broken_ && (staged_.isStaged() || Stage()) && RememberDevice() && staged_.Close();
    if (!ok) {
      failed_.push_back(target_->Full());
      Drop();
      return;
    }
    folders_.KeepMade();
    pendingBytes_ += pendingSize_;
    std::string full = target_->Full();
    pendingTargets_.insert(full);
    pendingFolders_.insert(folder_.get());
    pending_.push_back(PendingFile{std::move(staged_), std::move(folder_), target_->components.back(), full});
    target_.reset();
    if (pendingBytes_ >= kBatchBytes || pending_.size() >= kBatchFiles || pendingFolders_.size() >= kBatchFolders)
      FlushBatch();
  }

  // Hands the staged files over to be put in place.
  void FlushBatch() {
    if (pending_.empty()) return;
    std::vector<int> fds;
    for (auto& [device, fd] : syncFds_) fds.push_back(fd);
    committer_.Commit(std::move(pending_), std::move(pendingTargets_), std::move(fds));
    pending_.clear();
    pendingTargets_.clear();
    pendingFolders_.clear();
    pendingBytes_ = 0;
    if (folders_.cached() >= kBatchFolders) folders_.Clear();
  }

  // Every file written so far is in place afterwards.
  void Flush() {
    FlushBatch();
    committer_.Wait();
  }

  // Every file written is in place and on disk afterwards.
  void Finish() {
    FlushBatch();
    committer_.SettleNames();
  }

  std::size_t written() { return committer_.written(); }
  std::size_t windowsUnplaced() const { return windowsUnplacedCount_; }

  // Records that could not be written: here, or when put in place.
  std::vector<std::string> FailedPaths() {
    std::vector<std::string> paths = failed_;
    for (std::string& path : committer_.counts().failedPaths) paths.push_back(std::move(path));
    return paths;
  }

 private:
  void Drop() {
    staged_.Discard();
    folders_.RemoveMade();
    target_.reset();
    folder_.reset();
  }

  // Opens the target's folder (making what is missing) and a staged file in it holding the content
  // so far.
  bool Stage() {
    folder_ = folders_.Open(*target_, [this](const std::string& folder) {
      // A staged file waiting for this very name must land first, as it would have when written in
      // order: then the folder cannot be made, as it could not have been.
      if (pendingTargets_.count(folder) || committer_.Holds(folder)) Flush();
    });
    if (!folder_) return false;
    const std::string& name = target_->components.back();
    bool ownerOnly = !options_.privateFolder.isEmpty() && IsBelowFolder(target_->Full(), options_.privateFolder);
    // A replaced file keeps who may read it, but never its set-user-ID or set-group-ID bits. In a
    // folder this restore made, a file there is one it wrote, with the mode this one gets anyway.
    struct stat existing;
    bool replacing = !folder_->made() &&
                     Files().FstatAt(folder_->fd(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISREG(existing.st_mode);
    if (!staged_.OpenIn(folder_->fd(), ownerOnly || replacing ? 0600 : 0666)) return false;
    if (replacing && !ownerOnly) Files().Fchmod(staged_.fd(), existing.st_mode & 0777);
    pendingSize_ += content_.size();
    bool ok = staged_.Write(content_.data(), content_.size());
    std::string().swap(content_);
    return ok;
  }

  // Keeps one descriptor per file system the batch writes to, for the flush.
  bool RememberDevice() {
    struct stat info;
    if (Files().Fstat(staged_.fd(), &info) != 0) return false;
    if (syncFds_.count(info.st_dev)) return true;
    int fd = Files().Dup(staged_.fd());
    if (fd < 0) return false;
    syncFds_[info.st_dev] = fd;
    return true;
  }

  const RestoreOptions& options_;
  std::optional<RestoreTarget> target_;
  std::shared_ptr<OpenFolder> folder_;
  std::string content_;
  bool holdContent_ = false;
  bool broken_ = false;
  StagedFile staged_;
  std::size_t pendingSize_ = 0;
  RestoreFolders folders_;
  std::vector<std::string> failed_;
  bool windowsUnplaced_ = false;
  std::size_t windowsUnplacedCount_ = 0;
  std::vector<PendingFile> pending_;
  std::set<std::string> pendingTargets_;
  std::set<const OpenFolder*> pendingFolders_;
  std::size_t pendingBytes_ = 0;
  std::map<dev_t, int> syncFds_;
  BatchCommitter committer_;  // last: it finishes its batch before the descriptors above close
};

// Fills buffers here (`fill` takes a buffer and its size and returns how many bytes it gave, 0 at
// the end), deciphers them and feeds the reader on threads of their own. `decipher` turns a filled
// buffer into plain bytes on the deciphering thread and returns false when its bytes are not to be
// trusted, which ends the stream there.
template <typename FillFn, typename DecipherFn>
BackupFeed FeedStream(BackupRecordReader& reader, const FeedControl& control, std::uint64_t total, FillFn fill,
                      DecipherFn decipher) {
  Conveyor conveyor({decipher,
                     [&reader](char* data, std::size_t size) {
                       reader.Feed(std::string_view(data, size));
                       return true;
                     }},
                    kStreamBufferSize, kStreamBuffers);
  BackupFeed feed;
  feed.size = total;
  while (char* buffer = conveyor.Acquire()) {
    if (control.cancel && control.cancel->load()) {
      conveyor.Release(buffer);
      feed.cancelled = true;
      break;
    }
    std::size_t got = fill(buffer, conveyor.bufferSize());
    if (got == 0) {
      conveyor.Release(buffer);
      break;
    }
    conveyor.Submit(buffer, got);
    feed.bytesRead += got;
    if (control.onRead) control.onRead(feed.bytesRead, total);
  }
  feed.unreadable = !conveyor.Finish();
  reader.Finish();
  return feed;
}

// Reads the backup into the buffers and deciphers them there.
template <typename ReadFn>
BackupFeed FeedRead(std::string_view key, BackupRecordReader& reader, const FeedControl& control, std::uint64_t total,
                    ReadFn read) {
  Rc4 cipher(EffectiveBackupKey(key));
  return FeedStream(reader, control, total, read, [&cipher](char* data, std::size_t size) {
    cipher.Apply(data, size);
    return true;
  });
}

// Deciphers the backup from where it lies in memory straight into the buffers.
BackupFeed FeedMapped(std::string_view key, BackupRecordReader& reader, const FeedControl& control,
                      MappedFileReader& file) {
  Rc4 cipher(EffectiveBackupKey(key));
  std::uint64_t left = file.size();
  BackupFeed feed = FeedStream(
      reader, control, file.size(),
      [&left, &file](char*, std::size_t size) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
        left -= take;
        // This thread only waits for buffers: it maps the file's next window, so deciphering, the
        // slowest step, never stops to.
        file.MapAhead();
        return take;
      },
      [&cipher, &file](char* data, std::size_t size) {
        return file.Take(size, [&cipher, &data](const char* bytes, std::size_t piece) {
          cipher.Apply(bytes, data, piece);
          data += piece;
        });
      });
  feed.unreadable = feed.unreadable || file.error() != 0;
  return feed;
}

RestoreReport Restore(const RestoreOptions& options,
                      const std::function<BackupFeed(BackupRecordReader&, const FeedControl&)>& feedAll) {
  RestoreFileWriter writer(options);
  BackupRecordReader reader(writer);
  FeedControl control;
  control.cancel = options.cancel;
  if (options.progress)
    control.onRead = [&](std::uint64_t read, std::uint64_t total) {
      options.progress({read, total, writer.written()});
    };
  BackupFeed feed = feedAll(reader, control);
  writer.Finish();
  RestoreReport report;
  report.unreadable = feed.unreadable;
  report.cancelled = feed.cancelled;
  report.failedPaths = writer.FailedPaths();
  report.failed = report.failedPaths.size();
  report.written = writer.written();
  report.windowsUnplaced = writer.windowsUnplaced();
  report.skipped = reader.pieces() - report.written - report.failed;
  report.truncated = reader.truncated() && reader.framed() > 0 && !feed.cancelled && !feed.unreadable;
  report.notABackup = feed.bytesRead > 0 && reader.framed() == 0 && !feed.cancelled && !feed.unreadable;
  return report;
}

}  // namespace

BackupFeed FeedBackupImage(std::string_view image, std::string_view key, BackupRecordReader& reader,
                           const FeedControl& control) {
  return FeedRead(key, reader, control, image.size(), [&image](char* into, std::size_t size) {
    std::size_t take = std::min(size, image.size());
    if (take > 0) std::memcpy(into, image.data(), take);
    image.remove_prefix(take);
    return take;
  });
}

BackupFeed FeedBackupFile(const QString& path, std::string_view key, BackupRecordReader& reader,
                          const FeedControl& control) {
  const std::string name = QFile::encodeName(path).toStdString();
  MappedFileReader mapped;
  if (mapped.Open(name)) return FeedMapped(key, reader, control, mapped);
  BackupFeed unreadable;
  unreadable.unreadable = true;
  FileReader file;
  if (!file.Open(name)) return unreadable;
  BackupFeed feed = FeedRead(key, reader, control, file.size(),
                             [&file](char* into, std::size_t size) { return file.Read(into, size); });
  feed.unreadable = feed.unreadable || file.error() != 0;
  return feed;
}

RestoreReport RestoreBackup(std::string_view image, std::string_view key, const RestoreOptions& options) {
  return Restore(options, [&](BackupRecordReader& reader, const FeedControl& control) {
    return FeedBackupImage(image, key, reader, control);
  });
}

RestoreReport RestoreBackupFile(const QString& path, std::string_view key, const RestoreOptions& options) {
  return Restore(options, [&](BackupRecordReader& reader, const FeedControl& control) {
    return FeedBackupFile(path, key, reader, control);
  });
}
