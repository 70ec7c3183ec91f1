#include "backup/backup_writer.h"

#include "app/shell/folders.h"
#include "backup/backup_format.h"
#include "backup/conveyor.h"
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


// Gathers the plain stream into the conveyor's buffers, handing each on when it is full.
class StreamFiller {
 public:
  explicit StreamFiller(Conveyor& conveyor) : conveyor_(conveyor) {}
  ~StreamFiller() {
    if (buffer_) conveyor_.Release(buffer_);
  }

  bool Append(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t room = 0;
      char* into = Room(&room);
      if (!into) return false;
      std::size_t take = std::min(bytes.size(), room);
      std::memcpy(into, bytes.data(), take);
      used_ += take;
      bytes.remove_prefix(take);
    }
    return true;
  }

  // Free space at the end of the current buffer (never empty); null once the conveyor stopped.
  char* Room(std::size_t* size) {
    if (buffer_ && used_ == conveyor_.bufferSize()) Flush();
    if (!buffer_) {
      buffer_ = conveyor_.Acquire();
      used_ = 0;
      if (!buffer_) return nullptr;
    }
    *size = conveyor_.bufferSize() - used_;
    return buffer_ + used_;
  }
  void Added(std::size_t size) { used_ += size; }

  void Flush() {
    if (!buffer_) return;
    conveyor_.Submit(buffer_, used_);
    buffer_ = nullptr;
    used_ = 0;
  }

 private:
  Conveyor& conveyor_;
  char* buffer_ = nullptr;
  std::size_t used_ = 0;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Appends the file's bytes as they are read now; nothing when it cannot be opened as a regular file
// (a pipe or a device would block or never end). A read error ends the content where it stopped.
bool AppendFileContent(const std::string& path, StreamFiller& buffer, const std::atomic<bool>* cancel) {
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
    if (!into || Cancelled(cancel)) {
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
  // Reading here, enciphering and writing on threads of their own.
  Rc4 cipher(EffectiveBackupKey(key));
  Conveyor conveyor({[&cipher](char* data, std::size_t size) {
                       cipher.Apply(data, size);
                       return true;
                     },
                     [&output](char* data, std::size_t size) { return size == 0 || output(data, size); }});
  bool ok = true;
  {
    StreamFiller stream(conveyor);
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
      ok = !Cancelled(cancel) && stream.Append(files.storedPath(i)) && stream.Append(kNameSeparator) &&
           AppendFileContent(files.nativePath(i), stream, cancel) && stream.Append(kRecordSeparator);
    }
    if (ok) stream.Flush();
  }
  return conveyor.Finish() && ok;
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
