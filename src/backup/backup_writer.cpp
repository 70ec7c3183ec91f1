#include "backup/backup_writer.h"

#include "app/shell/folders.h"
#include "backup/backup_format.h"
#include "backup/rc4.h"
#include "backup/staged_file.h"
#include "platform/special_folders.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

// Gathers the plain stream in a fixed buffer and hands it on enciphered, one full buffer at a time.
class CipherBuffer {
 public:
  CipherBuffer(std::string_view key, const BackupOutput& output)
      : cipher_(EffectiveBackupKey(key)), output_(output), data_(new char[kChunkSize]) {}

  bool Append(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == kChunkSize && !Flush()) return false;
      std::size_t take = std::min(bytes.size(), kChunkSize - used_);
      std::memcpy(data_.get() + used_, bytes.data(), take);
      used_ += take;
      bytes.remove_prefix(take);
    }
    return true;
  }

  // Free space at the end of the buffer for the caller to read into (never empty).
  char* Room(std::size_t* size) {
    if (used_ == kChunkSize) Flush();
    *size = kChunkSize - used_;
    return data_.get() + used_;
  }
  void Added(std::size_t size) { used_ += size; }

  bool Flush() {
    if (failed_) return false;
    if (used_ == 0) return true;
    cipher_.Apply(data_.get(), used_);
    if (!output_(data_.get(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  Rc4 cipher_;
  const BackupOutput& output_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Appends the file's bytes as they are read now; nothing when it cannot be opened as a regular file
// (a pipe or a device would block or never end). A read error ends the content where it stopped.
bool AppendFileContent(const std::string& path, CipherBuffer& buffer, const std::atomic<bool>* cancel) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return true;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return true;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  bool ok = true;
  for (;;) {
    std::size_t room = 0;
    char* into = buffer.Room(&room);
    if (buffer.failed() || Cancelled(cancel)) {
      ok = false;
      break;
    }
    ssize_t got = ::read(fd, into, room);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    buffer.Added(static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ok;
}

std::string NativeFolder(const QString& folder) {
  std::string native = QFile::encodeName(folder).toStdString();
  if (!native.empty() && native.back() != '/') native += '/';
  return native;
}

}  // namespace

bool WriteBackupStream(const BackupFileList& files, std::string_view key, const BackupOutput& output,
                       const std::atomic<bool>* cancel) {
  CipherBuffer buffer(key, output);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (Cancelled(cancel)) return false;
    if (!buffer.Append(files.storedPath(i)) || !buffer.Append(kNameSeparator)) return false;
    if (!AppendFileContent(files.nativePath(i), buffer, cancel)) return false;
    if (!buffer.Append(kRecordSeparator)) return false;
  }
  return buffer.Flush();
}

RuntimeBytes BuildBackup(const QString& root, const QString& masks, std::string_view key) {
  RuntimeBytes image;
  BackupFileList files = ListBackupFiles(root, masks);
  WriteBackupStream(files, key, [&image](const char* data, std::size_t size) {
    image.append(data, size);
    return true;
  });
  return image;
}

BackupOutcome MakeBackup(const QString& root, const QStringList& destinationFolders, const QString& extension,
                         const BackupClock& clock, bool ownerOnly, const std::atomic<bool>* cancel) {
  BackupOutcome outcome;
  // Listed first: the temporaries below may lie inside the tree.
  BackupFileList files = ListBackupFiles(root);
  outcome.files = files.size();
  outcome.leftOut = files.leftOut();

  struct Destination {
    QString folder;
    StagedFile file;
  };
  std::vector<Destination> destinations;
  for (const QString& folder : destinationFolders) {
    Destination destination{folder, StagedFile()};
    if (destination.file.Open(NativeFolder(folder), ownerOnly ? 0600 : 0666))
      destinations.push_back(std::move(destination));
  }
  if (destinations.empty()) return outcome;

  auto output = [&destinations](const char* data, std::size_t size) {
    bool anyLeft = false;
    for (Destination& destination : destinations)
      if (!destination.file.failed()) anyLeft |= destination.file.Write(data, size);
    return anyLeft;
  };
  if (!WriteBackupStream(files, {}, output, cancel)) return outcome;
  for (Destination& destination : destinations) destination.file.Sync();

  // Named after the moment the backup was finished.
  QString name = BackupTimeText(clock()) + extension;
  if (Cancelled(cancel)) return outcome;
  for (Destination& destination : destinations) {
    QString folder = destination.folder.endsWith(QLatin1Char('/')) ? destination.folder
                                                                   : destination.folder + QLatin1Char('/');
    if (destination.file.CommitAs(NativeFolder(folder) + QFile::encodeName(name).toStdString()))
      outcome.written << folder + name;
  }
  return outcome;
}

BackupOutcome MakeDataBackup(const BackupClock& clock, const std::atomic<bool>* cancel) {
  return MakeBackup(ProgramDataFolder(), {BackupFolder(), DesktopFolder()}, QString::fromLatin1(kDataBackupExtension),
                    clock, true, cancel);
}

BackupOutcome MakeFolderBackup(const QString& folder, const BackupClock& clock, const std::atomic<bool>* cancel) {
  return MakeBackup(folder, {DesktopFolder()}, QString::fromLatin1(kFolderBackupExtension), clock, false, cancel);
}
