#include "backup/restore.h"

#include "backup/conveyor.h"
#include "backup/rc4.h"
#include "backup/staged_file.h"
#include "http/text/codecs.h"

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

void BackupRecordReader::OnRecordSeparator() { EndPiece(); }

void BackupRecordReader::Finish() {
  tokenizer_.Finish();
  // The piece after the last record separator counts only when it is not empty.
  if (pieceSeen_) EndPiece();
}

void BackupRecordReader::EndPiece() {
  ++pieces_;
  // Two parts: "path | content" with content not empty, or "path | content |" where the empty
  // last part is dropped (the content may then be empty).
  bool keep = (part_ == Part::kContent && contentSeen_) || part_ == Part::kAfterSecondSeparator;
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

std::optional<std::string> RestorablePath(std::string_view storedPath) {
  std::size_t zero = storedPath.find('\0');
  if (zero != std::string_view::npos) storedPath = storedPath.substr(0, zero);
  if (storedPath.empty() || storedPath.front() != '/' || storedPath.back() == '/') return std::nullopt;
  QString text = GbkToQString(storedPath);
  if (QStringToGbk(text) != storedPath) return std::nullopt;  // not valid GBK: the name would change
  std::size_t start = 1;
  while (start <= storedPath.size()) {
    std::size_t end = storedPath.find('/', start);
    if (end == std::string_view::npos) end = storedPath.size();
    if (storedPath.substr(start, end - start) == "..") return std::nullopt;
    start = end + 1;
  }
  return QFile::encodeName(text).toStdString();
}

namespace {

// Contents up to this size are held until their record is known to be whole; larger ones go to a
// staged file as they arrive.
constexpr std::size_t kHeldContentLimit = 1 << 20;
// Files are renamed into place in batches, after one flush of their file systems: an fsync per file
// would cost a journal commit each.
constexpr std::size_t kBatchBytes = 64 << 20;
constexpr std::size_t kBatchFiles = 2048;

struct PendingFile {
  StagedFile file;
  std::string target;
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
    return written_;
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
      std::size_t written = 0;
      for (PendingFile& item : batch_) {
        if (synced && item.file.CommitAs(item.target))
          ++written;
        else
          item.file.Discard();
      }
      lock.lock();
      batch_.clear();
      targets_.clear();
      written_ += written;
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PendingFile> batch_;
  std::set<std::string> targets_;
  std::vector<int> syncFds_;
  std::size_t written_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Writes records to their paths. Each file goes to a staged temporary beside its target; a batch of
// them is flushed to disk at once and then renamed into place in record order, so the outcome is the
// same as writing the records one after the other.
class RestoreFileWriter final : public RestoreRecordSink {
 public:
  ~RestoreFileWriter() override {
    Flush();
    for (auto& [device, fd] : syncFds_) ::close(fd);
  }

  void Begin(std::string_view storedPath) override {
    target_ = RestorablePath(storedPath);
    content_.clear();
    broken_ = false;
    pendingSize_ = 0;
    created_.clear();
    if (target_) folder_ = target_->substr(0, target_->rfind('/') + 1);
  }

  void Content(std::string_view bytes) override {
    if (!target_ || broken_) return;
    if (!staged_.isStaged()) {
      if (content_.size() + bytes.size() <= kHeldContentLimit) {
        content_.append(bytes);
        return;
      }
      if (!Stage()) {
        broken_ = true;
        return;
      }
    }
    if (!staged_.Write(bytes.data(), bytes.size())) broken_ = true;
    pendingSize_ += bytes.size();
  }

  bool Finish(bool keep) override {
    if (!target_) return false;
    bool ok = keep && !broken_ && (staged_.isStaged() || Stage());
    if (ok) ok = RememberDevice() && staged_.Close();
    if (!ok) {
      staged_.Discard();
      RemoveCreatedFolders();
      target_.reset();
      return false;
    }
    pendingBytes_ += pendingSize_;
    pendingTargets_.insert(*target_);
    pending_.push_back(PendingFile{std::move(staged_), std::move(*target_)});
    target_.reset();
    if (pendingBytes_ >= kBatchBytes || pending_.size() >= kBatchFiles) FlushBatch();
    return true;
  }

  // Hands the staged files over to be put in place.
  void FlushBatch() {
    if (pending_.empty()) return;
    std::vector<int> fds;
    for (auto& [device, fd] : syncFds_) fds.push_back(fd);
    committer_.Commit(std::move(pending_), std::move(pendingTargets_), std::move(fds));
    pending_.clear();
    pendingTargets_.clear();
    pendingBytes_ = 0;
  }

  // Every file written so far is in place afterwards.
  void Flush() {
    FlushBatch();
    committer_.Wait();
  }

  std::size_t written() { return committer_.written(); }

 private:
  // Creates the target's folder and a staged file in it holding the content so far.
  bool Stage() {
    if (!CreateFolder()) return false;
    if (!staged_.Open(folder_, 0666, *target_)) return false;
    pendingSize_ += content_.size();
    bool ok = staged_.Write(content_.data(), content_.size());
    std::string().swap(content_);
    return ok;
  }

  // Every missing folder along the target's folder, remembering the ones made for this record so
  // that a record found to be broken later leaves none behind.
  bool CreateFolder() {
    struct stat info;
    if (::stat(folder_.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    for (std::size_t slash = folder_.find('/', 1); slash != std::string::npos; slash = folder_.find('/', slash + 1)) {
      std::string folder = folder_.substr(0, slash);
      // A staged file waiting for this very name must land first, as it would have when written in
      // order: then the folder cannot be made, as it could not have been.
      if (pendingTargets_.count(folder) || committer_.Holds(folder)) Flush();
      if (::mkdir(folder.c_str(), 0777) == 0)
        created_.push_back(folder);
      else if (errno != EEXIST)
        return false;
    }
    return ::stat(folder_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  void RemoveCreatedFolders() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) ::rmdir(it->c_str());
    created_.clear();
  }

  // Keeps one descriptor per file system the batch writes to, for the flush.
  bool RememberDevice() {
    struct stat info;
    if (::fstat(staged_.fd(), &info) != 0) return false;
    if (syncFds_.count(info.st_dev)) return true;
    int fd = ::dup(staged_.fd());
    if (fd < 0) return false;
    syncFds_[info.st_dev] = fd;
    return true;
  }

  std::optional<std::string> target_;
  std::string folder_;
  std::string content_;
  bool broken_ = false;
  StagedFile staged_;
  std::size_t pendingSize_ = 0;
  std::vector<std::string> created_;
  std::vector<PendingFile> pending_;
  std::set<std::string> pendingTargets_;
  std::size_t pendingBytes_ = 0;
  std::map<dev_t, int> syncFds_;
  BatchCommitter committer_;  // last: it finishes its batch before the descriptors above close
};

// Reads in chunks here, deciphers and feeds the reader on threads of their own; `read` fills a buffer
// and returns how many bytes it gave (0 at the end).
template <typename ReadFn>
RestoreReport RestoreStream(std::string_view key, ReadFn read) {
  RestoreFileWriter writer;
  BackupRecordReader reader(writer);
  Rc4 cipher(EffectiveBackupKey(key));
  Conveyor conveyor({[&cipher](char* data, std::size_t size) {
                       cipher.Apply(data, size);
                       return true;
                     },
                     [&reader](char* data, std::size_t size) {
                       reader.Feed(std::string_view(data, size));
                       return true;
                     }});
  while (char* buffer = conveyor.Acquire()) {
    std::size_t got = read(buffer, conveyor.bufferSize());
    if (got == 0) {
      conveyor.Release(buffer);
      break;
    }
    conveyor.Submit(buffer, got);
  }
  conveyor.Finish();
  reader.Finish();
  writer.Flush();
  return RestoreReport{writer.written(), reader.pieces() - writer.written()};
}

}  // namespace

RestoreReport RestoreBackup(std::string_view image, std::string_view key) {
  return RestoreStream(key, [&image](char* into, std::size_t size) {
    std::size_t take = std::min(size, image.size());
    if (take > 0) std::memcpy(into, image.data(), take);
    image.remove_prefix(take);
    return take;
  });
}

RestoreReport RestoreBackupFile(const QString& path, std::string_view key) {
  int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {};
  }
  RestoreReport report = RestoreStream(key, [fd](char* into, std::size_t size) -> std::size_t {
    for (;;) {
      ssize_t got = ::read(fd, into, size);
      if (got < 0 && errno == EINTR) continue;
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
  });
  ::close(fd);
  return report;
}
